#pragma once
#include <vector>

// The battlefield the two tanks fight over, as the two 8-bit height maps the
// game reads (heights 0 to 1 = byte / 255, one sample every 0.1 units).
//
// Sample (c, r) stands at world x = (c - BattlefieldColumns / 2) * 0.1,
// y = (r - BattlefieldRows / 2) * 0.1; row 0 is the bottom row of the
// picture (most negative y). The tanks start at world (-3, 0) facing +x and
// at (3, 0) facing -x, each on a flat rise; between them lies a lake whose
// floor is well below the water surface, so driving straight ahead from
// either start ends in deep water.

constexpr int BattlefieldColumns = 160; // along world x: -8.0 to 7.9
constexpr int BattlefieldRows = 120;    // along world y: -6.0 to 5.9
constexpr double BattlefieldSpacing = 0.1;

// The water map covers only the lake: a flat sheet at this byte (0.302 in
// world height), centred on the origin like the ground so that its samples
// fall on the ground's (x -2.0 to 1.9, y -2.8 to 2.7). The ground dips below
// it only between x -1.2 and 1.2, y -2.0 and 2.3, so the sheet's edges lie
// under dry banks. Every pixel of water outside the lake would still be drawn
// (and hidden by the ground) every frame.
constexpr int WaterColumns = 40;
constexpr int WaterRows = 56;
constexpr unsigned char WaterLevelByte = 77;
// The flat tops of the two starting rises (0.471).
constexpr unsigned char StartRiseByte = 120;
// The tanks' starting positions on the x axis.
constexpr double StartX = 3.0;

// Ground height (0 to 1) of the battlefield at world (x, y), before it is
// rounded to a byte.
double battlefieldGround(double x, double y);

// BattlefieldColumns * BattlefieldRows bytes, row by row from row 0 up.
std::vector<unsigned char> groundSamples();
// WaterColumns * WaterRows bytes, all WaterLevelByte.
std::vector<unsigned char> waterSamples();
