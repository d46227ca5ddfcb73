#include "tools/assets/Battlefield.h"

#include "tools/assets/Noise.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Meadow = 0.41;      // level of the open ground
constexpr double LakeFloor = 0.02;   // deepest point of the lake
constexpr double LakeCentreY = 0.2;
constexpr double LakeHalfWidth = 1.9;  // along x, where the banks meet the rises
constexpr double LakeHalfLength = 3.4; // along y
constexpr double FlatRadius = 1.0;     // the start rises are level out to here
constexpr double RiseRadius = 2.0;     // and blend into the meadow by here
constexpr unsigned ReliefSeed = 11;
constexpr unsigned DetailSeed = 23;
constexpr unsigned ShoreSeed = 37;

double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

double mix(double a, double b, double t) { return a + (b - a) * t; }

// A round hill of the given height, falling off like a bell.
double hill(double x, double y, double cx, double cy, double radius, double height)
{
    const double dx = (x - cx) / radius;
    const double dy = (y - cy) / radius;
    return height * std::exp(-(dx * dx + dy * dy));
}

// A long ridge behind the lake, curving gently, fading out at both ends.
double ridge(double x, double y)
{
    const double crest = 4.5 + 0.35 * std::sin(0.9 * x);
    const double across = (y - crest) / 0.5;
    const double along = smoothstep(-4.0, -2.0, x) * (1.0 - smoothstep(2.5, 4.5, x));
    return 0.38 * along * std::exp(-across * across);
}

double relief(double x, double y)
{
    double h = Meadow;
    h += 0.07 * (valueNoise(x * 0.6, y * 0.6, ReliefSeed) - 0.5);
    h += 0.03 * (valueNoise(x * 1.8, y * 1.8, DetailSeed) - 0.5);
    h += hill(x, y, -5.6, 3.6, 1.4, 0.52);
    h += hill(x, y, 5.5, 3.4, 1.3, 0.38);
    h += hill(x, y, -6.0, -3.9, 1.2, 0.22);
    h += hill(x, y, 5.0, -4.3, 1.4, 0.18);
    h += hill(x, y, 0.9, -4.7, 0.9, 0.12);
    h += ridge(x, y);
    return h;
}

// Height of the lake basin; above the relief away from the lake.
double lakeBasin(double x, double y)
{
    const double ex = x / LakeHalfWidth;
    const double ey = (y - LakeCentreY) / LakeHalfLength;
    // A ragged shore along the long sides, a clean one towards the rises.
    const double shore = 0.10 * (valueNoise(x * 1.3, y * 1.3, ShoreSeed) - 0.5) * smoothstep(0.2, 0.6, std::abs(ey));
    const double e = std::sqrt(ex * ex + ey * ey) + shore;
    // Beyond the basin's rim it climbs steeply, so it never caps the hills.
    return LakeFloor + 0.50 * smoothstep(0.25, 1.0, e) + 2.0 * std::max(0.0, e - 1.0);
}

unsigned char toByte(double h) { return static_cast<unsigned char>(std::lround(std::clamp(h, 0.0, 1.0) * 255.0)); }

} // namespace

double battlefieldGround(double x, double y)
{
    double h = relief(x, y);
    const double rise = StartRiseByte / 255.0;
    for (const double sx : {-StartX, StartX}) {
        const double d = std::hypot(x - sx, y);
        h = mix(h, rise, 1.0 - smoothstep(FlatRadius, RiseRadius, d));
    }
    return std::min(h, lakeBasin(x, y));
}

std::vector<unsigned char> groundSamples()
{
    std::vector<unsigned char> samples;
    samples.reserve(std::size_t(BattlefieldColumns) * BattlefieldRows);
    for (int r = 0; r < BattlefieldRows; ++r) {
        const double y = (r - BattlefieldRows / 2) * BattlefieldSpacing;
        for (int c = 0; c < BattlefieldColumns; ++c) {
            const double x = (c - BattlefieldColumns / 2) * BattlefieldSpacing;
            samples.push_back(toByte(battlefieldGround(x, y)));
        }
    }
    return samples;
}

std::vector<unsigned char> waterSamples()
{
    return std::vector<unsigned char>(std::size_t(WaterColumns) * WaterRows, WaterLevelByte);
}
