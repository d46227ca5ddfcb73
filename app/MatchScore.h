#pragma once
#include <array>
#include <string>

// The score of the matches played since the title menu was left: wins per
// player (a draw counts for nobody), shown on the result screen as
// "Player 1 2 : 1 Player 2" with the players' titles (TitleMenu::playerTitle).
class MatchScore {
public:
    // A decided match: `winner` 0 or 1, or a draw.
    void record(bool drawn, unsigned winner);
    void clear() { wins = {0, 0}; }
    unsigned winsOf(unsigned player) const { return player < wins.size() ? wins[player] : 0; }
    std::string text(const std::string& first, const std::string& second) const;

private:
    std::array<unsigned, 2> wins{0, 0};
};
