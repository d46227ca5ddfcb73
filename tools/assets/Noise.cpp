/*
 * Builds smooth noise from integer hashing alone. valueNoise finds the lattice cell around a point
 * and blends the latticeValue of its four corners, which in turn comes from hashBits.
 */
#include "tools/assets/Noise.h"

#include <cmath>

namespace {

constexpr std::uint32_t ColumnMix = 0x9e3779b1u;

double smooth(double t) { return t * t * (3.0 - 2.0 * t); }

int wrap(int i, int period)
{
    if (period <= 0)
        return i;
    // The remainder takes the sign of i: with period 8, -1 stays -1 and is lifted to 7.
    const int m = i % period;
    return m < 0 ? m + period : m;
}

} // namespace

std::uint32_t hashBits(std::uint32_t value)
{
    value ^= value >> 16;
    value *= 0x7feb352du;
    value ^= value >> 15;
    value *= 0x846ca68bu;
    value ^= value >> 16;
    return value;
}

double latticeValue(int ix, int iy, std::uint32_t seed)
{
    // Row and seed are hashed before the column is mixed in, so swapping ix and iy gives another
    // value.
    const std::uint32_t h = hashBits(static_cast<std::uint32_t>(ix) * ColumnMix
                                     ^ hashBits(static_cast<std::uint32_t>(iy) + hashBits(seed)));
    return h / 4294967296.0;
}

double valueNoise(double x, double y, std::uint32_t seed, int period)
{
    // Floor rather than a plain cast, so -0.25 falls in cell -1 with fraction 0.75.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const double tx = smooth(x - fx);
    const double ty = smooth(y - fy);
    const int xa = wrap(x0, period);
    const int xb = wrap(x0 + 1, period);
    const int ya = wrap(y0, period);
    const int yb = wrap(y0 + 1, period);
    const double bottom = latticeValue(xa, ya, seed) + tx * (latticeValue(xb, ya, seed) - latticeValue(xa, ya, seed));
    const double top = latticeValue(xa, yb, seed) + tx * (latticeValue(xb, yb, seed) - latticeValue(xa, yb, seed));
    return bottom + ty * (top - bottom);
}
