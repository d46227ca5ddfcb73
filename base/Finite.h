#pragma once
#include <glm/vec3.hpp>

#include <cmath>

// True when all three coordinates of `v` are finite (no infinity, no NaN).
inline bool allFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
