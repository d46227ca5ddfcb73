#pragma once
#include "game/HeightField.h"

#include <string>

// One of the committed height maps ("heightmap.bmp", "watermap.bmp" under the
// repository's texture/) as the game reads it: 0.1 between samples, heights
// pixel / 255. Throws the bitmap reader's errors.
HeightField loadCommittedMap(const std::string& name);
