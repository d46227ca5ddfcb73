/*
 * Computes two square pictures in memory, one pixel at a time, row after row. For each pixel,
 * lattice noise (joined by sine waves for the water) is reduced to one brightness number, and
 * linear ramps turn that number into colour. Fixed seeds and a lattice that fits the tile a whole
 * number of times keep the pictures repeatable and their edges matching.
 */
#include "tools/assets/SurfaceTextures.h"

#include "tools/assets/Noise.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double TwoPi = 6.283185307179586;
constexpr unsigned SunSeed = 101;
constexpr unsigned SunGrainSeed = 103;
constexpr unsigned WaterSeed = 211;

// Clamping comes before the cast because an unsigned char would wrap: 260 would turn into 4, a
// dark speck in a bright area.
unsigned char channel(double value) { return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0, 255.0))); }

void putBgr(std::vector<unsigned char>& out, double red, double green, double blue)
{
    out.push_back(channel(blue));
    out.push_back(channel(green));
    out.push_back(channel(red));
}

// Tileable noise over a square picture of `size` pixels with `cells` lattice
// cells across it.
double tiledNoise(int px, int py, int size, int cells, unsigned seed)
{
    // The cast avoids integer division, where 4 / 64 would be 0. With those numbers a lattice cell
    // spans 16 pixels.
    const double scale = double(cells) / size;
    return valueNoise(px * scale, py * scale, seed, cells);
}

} // namespace

std::vector<unsigned char> sunTexturePixels()
{
    std::vector<unsigned char> out;
    out.reserve(std::size_t(SunTextureSize) * SunTextureSize * 3);
    for (int y = 0; y < SunTextureSize; ++y) {
        for (int x = 0; x < SunTextureSize; ++x) {
            const double glow = 0.65 * tiledNoise(x, y, SunTextureSize, 4, SunSeed)
                + 0.35 * tiledNoise(x, y, SunTextureSize, 16, SunGrainSeed);
            // Squaring holds blue back in the mid tones: glow 0.5 gives green 215 but blue only
            // 90, so just the brightest spots approach white.
            const double hot = glow * glow;
            putBgr(out, 255.0, 175.0 + 80.0 * glow, 40.0 + 200.0 * hot);
        }
    }
    return out;
}

std::vector<unsigned char> waterTexturePixels()
{
    std::vector<unsigned char> out;
    out.reserve(std::size_t(WaterTextureSize) * WaterTextureSize * 3);
    for (int y = 0; y < WaterTextureSize; ++y) {
        for (int x = 0; x < WaterTextureSize; ++x) {
            const double u = double(x) / WaterTextureSize;
            const double v = double(y) / WaterTextureSize;
            // Whole numbers of waves across the tile keep its edges seamless.
            const double swell = std::sin(TwoPi * (2.0 * u + v) + 2.5 * tiledNoise(x, y, WaterTextureSize, 4, WaterSeed));
            const double chop = std::sin(TwoPi * (u - 3.0 * v));
            const double ripple = 0.5 + 0.3 * swell + 0.2 * chop; // about 0 to 1
            putBgr(out, 25.0 + 35.0 * ripple, 85.0 + 55.0 * ripple, 150.0 + 60.0 * ripple);
        }
    }
    return out;
}
