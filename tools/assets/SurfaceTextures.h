#pragma once
#include <vector>

// The two colour textures of the game, as 24-bit pixels (blue, green, red per
// pixel, rows from the bottom of the picture up). Both tile seamlessly in
// both directions: the water repeats once per grid cell, and the shell's
// sphere wraps the sun texture around itself.

constexpr int SunTextureSize = 64;   // width and height in pixels
constexpr int WaterTextureSize = 64; // width and height in pixels

// A bright, glowing, slowly mottled yellow-white surface for the shell.
std::vector<unsigned char> sunTexturePixels();

// Blue water with soft ripples.
std::vector<unsigned char> waterTexturePixels();
