#pragma once
#include <vector>

// The game's icon: a tank on a green hill under the game's sky, its last
// shell's dotted path arching over to a burst of fire. A rounded square
// with transparent corners, anti-aliased (4 x 4 samples per pixel).

// The icon sizes the desktop's icon theme gets, in pixels.
inline constexpr int GameIconSizes[] = {48, 64, 128};

// `size` x `size` RGBA pixels, row by row from the top. Deterministic.
// Throws std::invalid_argument for a size below 1.
std::vector<unsigned char> gameIconPixels(int size);
