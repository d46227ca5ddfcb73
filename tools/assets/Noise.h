#pragma once
#include <cstdint>

// Fixed-seed noise for the asset generator: the same arguments give the same
// value on every run (no random source, no global state).

// A well-mixed 32-bit hash of one value.
std::uint32_t hashBits(std::uint32_t value);

// A value in [0, 1) for the lattice point (ix, iy) under `seed`.
double latticeValue(int ix, int iy, std::uint32_t seed);

// Smoothly interpolated lattice noise in [0, 1) at (x, y), one lattice cell
// per unit. With `period` > 0 the lattice repeats every `period` cells in x
// and in y, so a picture covering [0, period) tiles seamlessly.
double valueNoise(double x, double y, std::uint32_t seed, int period = 0);
