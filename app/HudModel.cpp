/*
 * Turns the state of a match and the camera matrices into a HudModel of texts, fractions and pixel
 * positions, without drawing anything. buildHudModel projects the tanks first, because the turn
 * marker and the damage figures reuse those positions. The shell then decides the rest: none means
 * aiming, an unlaunched one shows power and predicted range, a launched one gets an arrow when it
 * is out of view. The matrices and the framebuffer size must belong to the same picture, or the
 * positions will not fit it.
 */
#include "app/HudModel.h"

#include "app/DamageNumbers.h"
#include "game/Bullet.h"
#include "game/HeightField.h"
#include "game/Match.h"
#include "game/ShellFlight.h"
#include "game/Tank.h"
#include "game/TurnInput.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Clip-space w below this counts as behind the camera (or on its plane).
constexpr float BehindCamera = 1e-6f;
// Half the side of the level ground the range is measured over (world units).
constexpr float LevelGroundReach = 1000.0f;

// The minus sign (U+2212) in UTF-8.
const char* const MinusSign = "\xE2\x88\x92";

std::string playerName(unsigned index) { return "Player " + std::to_string(index + 1); }

// The arguments must match the pattern's printf types. Text beyond 63 characters is cut off, still
// terminated.
template <typename... Args>
std::string format(const char* pattern, Args... args)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

// Into [0, 1]; not a number gives 0.
float clamp01(double value)
{
    // Written as a negation because a comparison with NaN is false, which sends NaN to 0 along
    // with negative values.
    if (!(value > 0.0))
        return 0.0f;
    return value < 1.0 ? static_cast<float>(value) : 1.0f;
}

} // namespace

HudBar healthBar(double health, HealthPalette palette)
{
    HudBar bar;
    bar.fraction = clamp01(health);
    // A NaN health gives an empty black bar instead of a palette colour.
    bar.color = std::isnan(health) ? glm::vec3(0.0f) : healthColour(bar.fraction, palette);
    return bar;
}

// Flies a predicted shell from the muzzle over level ground at the height of the tank's origin, so
// hills and other tanks do not affect the figure. The distance is horizontal and counted from the
// origin, not the muzzle. When the flight strikes nothing within RangeSeconds, beyond is set and
// the result is a lower limit, shown as "Range over".
float shellRange(const Tank& tank, double power, bool& beyond)
{
    const glm::vec3 base = tank.origin();
    // Wider than any flight of RangeSeconds at 1 unit per second can reach.
    const HeightField level = HeightField::level(base.z, LevelGroundReach);
    const ShotResult shot = predictShot(tank.muzzleMatrix(), power, RangeStep, level, RangeSeconds);
    beyond = !shot.struck;
    return glm::length(glm::vec2(shot.point) - glm::vec2(base));
}

bool projectToPixel(const glm::vec3& point, const glm::mat4& view, const glm::mat4& projection, int width,
                    int height, glm::vec2& pixel)
{
    const glm::vec4 clip = projection * view * glm::vec4(point, 1.0f);
    // Dividing by a w near zero or below would blow up or mirror the point; the negated test
    // rejects NaN as well.
    if (!(clip.w > BehindCamera))
        return false;
    const glm::vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    // Pixels count from the top left: in an 800 x 600 picture, (0, 0) becomes (400, 300) and (-1,
    // 1) becomes (0, 0). A point past the sides still succeeds, with a pixel outside the picture,
    // and on failure the caller's pixel is left untouched.
    const glm::vec2 result((ndc.x * 0.5f + 0.5f) * float(width), (0.5f - ndc.y * 0.5f) * float(height));
    if (!std::isfinite(result.x) || !std::isfinite(result.y))
        return false;
    pixel = result;
    return true;
}

bool edgeArrow(const glm::vec3& point, const glm::mat4& view, const glm::mat4& projection, int width, int height,
               glm::vec2& at, glm::vec2& direction)
{
    const glm::vec4 clip = projection * view * glm::vec4(point, 1.0f);
    if (!std::isfinite(clip.x) || !std::isfinite(clip.y) || !std::isfinite(clip.w))
        return false;
    // The point is inside the picture's sides, so no arrow is needed.
    if (clip.w > BehindCamera && std::abs(clip.x) <= clip.w && std::abs(clip.y) <= clip.w)
        return false;
    // Clip x and y point the same way as the picture's x and y (up) for a
    // point in front, and name the side to turn to for one behind; pixels
    // stretch them by the framebuffer's shape and count y downwards.
    glm::vec2 toward(clip.x * float(width), -clip.y * float(height));
    const float length = glm::length(toward);
    // A point straight behind the camera has no sideways direction; the arrow then points down.
    toward = length > 0.0f && std::isfinite(length) ? toward / length : glm::vec2(0.0f, 1.0f);

    const glm::vec2 centre(0.5f * float(width), 0.5f * float(height));
    const glm::vec2 reach = glm::max(centre - glm::vec2(ArrowMargin), glm::vec2(0.0f));
    const float infinite = std::numeric_limits<float>::infinity();
    const float alongX = toward.x != 0.0f ? reach.x / std::abs(toward.x) : infinite;
    const float alongY = toward.y != 0.0f ? reach.y / std::abs(toward.y) : infinite;
    // The nearer border limits the arrow. With a reach of (380, 280) and direction (0.6, 0.8), x
    // allows 633 and y allows 350, so the arrow sits (210, 280) from the centre. An axis without
    // movement counts as infinite and cannot win the minimum.
    at = centre + std::min(alongX, alongY) * toward;
    direction = toward;
    return true;
}

HudModel buildHudModel(const Match& match, const HeightField* water, const glm::mat4& view,
                       const glm::mat4& projection, int width, int height, const TurnInput* players,
                       const HudFeeds& feeds)
{
    HudModel hud;
    hud.width = width;
    hud.height = height;
    hud.activeTank = match.current;
    hud.turnText = playerName(match.current);
    if (players != nullptr && players->computerPlays(match.current))
        hud.turnText += std::string(" (computer, ") + levelName(players->computerLevel(match.current)) + ")";
    hud.decided = match.gameOver;
    // Relies on current naming the winner once the match is over and not drawn.
    if (hud.decided)
        hud.winnerText = match.drawn ? "Draw" : playerName(match.current) + " wins";

    for (unsigned k = 0; k < match.tanks.size(); ++k) {
        const Tank& tank = *match.tanks[k];
        HudTank entry;
        entry.label = "P" + std::to_string(k + 1);
        entry.health = healthBar(tank.health, tank.palette);
        const glm::vec3 top = tank.origin() + glm::vec3(0.0f, 0.0f, MarkerLift);
        entry.onScreen = projectToPixel(top, view, projection, width, height, entry.screen);
        hud.tanks.push_back(entry);
    }

    if (match.current < hud.tanks.size() && hud.tanks[match.current].onScreen) {
        const glm::vec2 at = hud.tanks[match.current].screen;
        // Keeps the upper bound from falling below the lower one in a tiny window, which
        // std::clamp does not allow. The clamp holds the marker in the picture when its tank is
        // past the sides.
        const float right = std::max(MarkerMargin, float(width) - MarkerMargin);
        const float bottom = std::max(MarkerMargin, float(height) - MarkerMargin);
        hud.markerVisible = true;
        hud.marker = glm::vec2(std::clamp(at.x, MarkerMargin, right), std::clamp(at.y, MarkerMargin, bottom));
    }

    const Bullet* shell = match.shell.get();
    if (shell != nullptr && !shell->launched && match.current < match.tanks.size()) {
        hud.charging = true;
        hud.power = shell->flight.power;
        // The bar stops at full, while the text below shows the unclamped power.
        hud.chargeFraction = clamp01(hud.power / MeterFullPower);
        hud.range = shellRange(*match.tanks[match.current], hud.power, hud.rangeBeyond);
        hud.chargeText = format(hud.rangeBeyond ? "Power %.2f   Range over %.0f" : "Power %.2f   Range %.1f",
                                hud.power, double(hud.range));
    }

    const bool flying = shell != nullptr && shell->launched;
    if (flying)
        hud.arrowVisible = edgeArrow(glm::vec3(shell->position()), view, projection, width, height, hud.arrow,
                                     hud.arrowDirection);
    if (!flying && !hud.decided) {
        hud.timeVisible = true;
        // The clock also shows while charging. Rounding up makes 12.2 seconds read 13, and 0
        // appears only when the time is used up.
        hud.timeLeft = std::max(0.0, Match::TurnSeconds - match.timer);
        hud.timeText = format("Time left %.0f s", std::ceil(hud.timeLeft));
    }

    // The water only drains the tank whose turn it is while it aims.
    if (water != nullptr && shell == nullptr && !hud.decided && match.current < match.tanks.size()) {
        const glm::vec3 p = match.tanks[match.current]->origin();
        // Negative below the surface. The drain grows with depth: half a unit under water costs
        // half of DrowningRate per second. The finite test skips places where the water gives no
        // usable height.
        const float depth = p.z - water->heightAt(p.x, p.y);
        if (std::isfinite(depth) && depth < 0.0f) {
            hud.drowning = true;
            hud.drowningRate = static_cast<float>(Match::DrowningRate * -double(depth));
            hud.drowningText = format("Sinking! -%.2f health/s", double(hud.drowningRate));
        }
    }

    // Figures refer to tanks by index, and those whose tank is missing or could not be projected
    // are left out. Their position is not clamped as the marker's is; the last value runs from 0
    // when new to 1 at ShowSeconds.
    if (feeds.damage != nullptr)
        for (const DamageNumbers::Figure& figure : feeds.damage->figures())
            if (figure.tank < hud.tanks.size() && hud.tanks[figure.tank].onScreen)
                hud.damage.push_back(HudDamage{MinusSign + format("%.2f", figure.amount),
                                               hud.tanks[figure.tank].screen,
                                               clamp01(figure.age / DamageNumbers::ShowSeconds)});
    if (feeds.keys != nullptr && feeds.keys->visible())
        hud.keys = feeds.keys->lines();
    return hud;
}
