#pragma once
#include <string>

class Match;

// The line the program prints on standard output once the match is decided:
// "Winner is: N" with N = the winner's index + 1, or "Draw: no tank survived"
// when no tank was left alive. Empty while the match is undecided (Escape or a
// closed window end the program without a result line). No line end.
std::string matchResultLine(const Match& match);
