#pragma once
// Degrees to radians, with the factor the game has always used.
constexpr float DegreesToRadians = 0.017453292f;
