#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cmath>

// True when all three coordinates of `v` are finite (no infinity, no NaN).
inline bool allFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// True when all sixteen entries of `m` are finite (no infinity, no NaN).
inline bool allFinite(const glm::mat4& m)
{
    for (int column = 0; column < 4; ++column)
        if (!allFinite(glm::vec3(m[column])) || !std::isfinite(m[column][3]))
            return false;
    return true;
}
