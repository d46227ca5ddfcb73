#pragma once
#include <glm/mat4x4.hpp>

#include <cmath>

// True when all sixteen entries of `m` are finite (no infinity, no NaN).
inline bool allFinite(const glm::mat4& m)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if (!std::isfinite(m[column][row]))
                return false;
    return true;
}
