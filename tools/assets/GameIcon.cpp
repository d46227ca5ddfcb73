/*
 * Paints the icon by testing points against shapes given as formulas in a unit square, so the same
 * picture can be made at any size. For each pixel gameIconPixels asks sample for colour and
 * coverage on a grid of points and averages the answers into RGBA. Inside sample the shapes are
 * painted back to front, each hit overwriting the colour so far, so the order of the tests is the
 * stacking order.
 */
#include "tools/assets/GameIcon.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int SamplesPerSide = 4;

// Colours, linear 0..1.
const glm::vec3 SkyLow(0.80f, 0.88f, 0.95f);
const glm::vec3 SkyHigh(0.16f, 0.36f, 0.72f);
const glm::vec3 Grass(0.33f, 0.58f, 0.26f);
const glm::vec3 GrassDark(0.20f, 0.40f, 0.16f);
const glm::vec3 Hull(0.36f, 0.40f, 0.24f);
const glm::vec3 Tracks(0.16f, 0.16f, 0.14f);
const glm::vec3 ShellTrail(1.0f, 0.85f, 0.20f);
const glm::vec3 FireCore(1.0f, 0.92f, 0.55f);
const glm::vec3 FireEdge(0.95f, 0.42f, 0.10f);

// The picture spans u, v in [0, 1], v up.
const glm::vec2 Muzzle(0.56f, 0.57f);
const glm::vec2 Strike(0.87f, 0.34f);
constexpr float ArcHeight = 0.30f; // above the straight line from the muzzle to the strike

// Level at 0.30 up to u = 0.5, so the tank stands on flat ground; the wave fades in to the right
// of that.
float groundHeight(float u) { return 0.30f + 0.05f * std::sin(6.0f * u + 1.0f) * std::max(0.0f, u - 0.5f) * 2.0f; }

bool insideRoundedSquare(glm::vec2 p)
{
    constexpr float inset = 0.02f;
    constexpr float radius = 0.18f;
    // Folds the point into one quadrant and measures from an inner square of half side 0.30. At
    // (0.05, 0.05) q is (0.15, 0.15), length 0.21, which is beyond the radius of 0.18: a cut
    // corner.
    const glm::vec2 q = glm::abs(p - glm::vec2(0.5f)) - glm::vec2(0.5f - inset - radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) <= radius;
}

float segmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b)
{
    const glm::vec2 ab = b - a;
    // The clamp holds the nearest point on the segment, so comparing the distance with a radius
    // gives a bar with round ends. The two ends must differ, or this divides by zero.
    const float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + t * ab));
}

glm::vec2 arcPoint(float t)
{
    // The added height is 0 at both ends and full at t = 0.5, where the point is (0.715, 0.755).
    return glm::mix(Muzzle, Strike, t) + glm::vec2(0.0f, 4.0f * ArcHeight * t * (1.0f - t));
}

// Colour and coverage (0 or 1) of one sample.
glm::vec4 sample(glm::vec2 p)
{
    if (!insideRoundedSquare(p))
        return glm::vec4(0.0f);
    glm::vec3 colour = glm::mix(SkyLow, SkyHigh, glm::clamp((p.y - 0.3f) / 0.7f, 0.0f, 1.0f));

    // Runs from 1 to 11, leaving out the arc's ends, so no dot sits on the muzzle or the strike.
    for (int k = 1; k < 12; ++k) {
        const glm::vec2 dot = arcPoint(float(k) / 12.0f);
        if (glm::length(p - dot) < 0.018f)
            colour = ShellTrail;
    }
    const float ground = groundHeight(p.x);
    if (p.y < ground)
        colour = glm::mix(GrassDark, Grass, glm::clamp(p.y / ground, 0.0f, 1.0f));

    // The burst: a disc whose edge has seven flames.
    const glm::vec2 fromStrike = p - Strike;
    // Swings between 0.05 and 0.10 and so never reaches zero, which the division below needs.
    const float reach = 0.10f * (0.75f + 0.25f * std::cos(7.0f * std::atan2(fromStrike.y, fromStrike.x)));
    const float fire = glm::length(fromStrike) / reach;
    if (fire < 1.0f)
        colour = glm::mix(FireCore, FireEdge, fire);

    // The tank: tracks, hull, turret and gun.
    const bool tracks = segmentDistance(p, {0.16f, 0.31f}, {0.44f, 0.31f}) < 0.035f;
    // Both sides lean inwards by as much as y rises: the hull spans x 0.12 to 0.50 at its foot and
    // 0.20 to 0.42 at its top.
    const bool hull = p.y >= 0.33f && p.y <= 0.41f && p.x >= 0.12f + (p.y - 0.33f) && p.x <= 0.50f - (p.y - 0.33f);
    const glm::vec2 turret = (p - glm::vec2(0.30f, 0.41f)) / glm::vec2(0.10f, 0.07f);
    const bool turretHit = p.y >= 0.41f && glm::dot(turret, turret) <= 1.0f;
    const bool gun = segmentDistance(p, {0.34f, 0.45f}, Muzzle) < 0.018f;
    if (tracks)
        colour = Tracks;
    if (hull || turretHit || gun)
        colour = Hull * (0.8f + 0.4f * (p.y - 0.33f) / 0.2f);
    return glm::vec4(colour, 1.0f);
}

} // namespace

std::vector<unsigned char> gameIconPixels(int size)
{
    if (size < 1)
        throw std::invalid_argument("icon size below 1");
    std::vector<unsigned char> pixels;
    pixels.reserve(std::size_t(size) * std::size_t(size) * 4);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            glm::vec4 sum(0.0f); // colour premultiplied by coverage
            for (int sy = 0; sy < SamplesPerSide; ++sy) {
                for (int sx = 0; sx < SamplesPerSide; ++sx) {
                    // Samples sit at the centres of the sub-cells. Rows count downwards while v
                    // points up, hence the subtraction from 1.
                    const glm::vec2 p((float(column) + (float(sx) + 0.5f) / SamplesPerSide) / float(size),
                                      1.0f - (float(row) + (float(sy) + 0.5f) / SamplesPerSide) / float(size));
                    const glm::vec4 s = sample(p);
                    sum += glm::vec4(glm::vec3(s) * s.a, s.a);
                }
            }
            sum /= float(SamplesPerSide * SamplesPerSide);
            // Dividing by coverage keeps edge pixels from darkening: with 4 of 16 samples covered,
            // the colour is the mean of those four and alpha becomes 64. A pixel with no coverage
            // skips the division.
            const glm::vec3 colour = sum.a > 0.0f ? glm::vec3(sum) / sum.a : glm::vec3(0.0f);
            for (int c = 0; c < 3; ++c)
                pixels.push_back(static_cast<unsigned char>(std::lround(glm::clamp(colour[c], 0.0f, 1.0f) * 255.0f)));
            pixels.push_back(static_cast<unsigned char>(std::lround(sum.a * 255.0f)));
        }
    }
    return pixels;
}
