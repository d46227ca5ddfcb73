/*
 * Words a decided match's result, testing for a draw before naming a winner.
 */
#include "app/MatchResult.h"

#include "game/Match.h"

std::string matchResultLine(const Match& match)
{
    if (!match.gameOver)
        return "";
    if (match.drawn)
        return "Draw: no tank survived";
    return "Winner is: " + std::to_string(match.current + 1);
}
