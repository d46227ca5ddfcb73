/*
 * Counts wins per player; a draw or a winner index above 1 changes nothing.
 */
#include "app/MatchScore.h"

void MatchScore::record(bool drawn, unsigned winner)
{
    if (!drawn && winner < wins.size())
        ++wins[winner];
}

std::string MatchScore::text(const std::string& first, const std::string& second) const
{
    return first + " " + std::to_string(wins[0]) + " : " + std::to_string(wins[1]) + " " + second;
}
