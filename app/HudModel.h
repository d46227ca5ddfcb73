#pragma once
#include "game/HealthPalette.h"
#include "app/KeysCard.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

class DamageNumbers;
class Match;
class Tank;
class TurnInput;
struct HeightField;

// A fill level in [0, 1] and the colour to fill it with.
struct HudBar {
    float fraction = 0.0f;
    glm::vec3 color{0.0f};
};

// What the overlay says about one tank.
struct HudTank {
    std::string label; // "P1", "P2", ...
    HudBar health;
    // The point MarkerLift above the tank's origin in framebuffer pixels
    // (origin top left, y down); `onScreen` is false when that point is behind
    // the camera or not finite, and then `screen` means nothing.
    bool onScreen = false;
    glm::vec2 screen{0.0f};
};

// A damage figure over a tank that has just lost health.
struct HudDamage {
    std::string text;        // the amount after a minus sign (U+2212), two decimals: "−0.42"
    glm::vec2 screen{0.0f};  // the tank's point, as HudTank::screen (always on screen)
    float age = 0.0f;        // share of its showing time gone, 0 to 1
};

// Everything the overlay shows in one frame, as plain values. Built by
// buildHudModel; drawn by Overlay.
struct HudModel {
    int width = 0;  // framebuffer size in pixels
    int height = 0;

    std::string turnText;              // "Player N", N = current + 1; "Player N (computer, LEVEL)" when it plays
    std::vector<HudTank> tanks;        // in the match's order
    unsigned activeTank = 0;           // index into `tanks` of the tank whose turn it is
    // The active tank's marker: its projected point held inside the
    // framebuffer, so that it stays in sight wherever the camera flies.
    bool markerVisible = false;
    glm::vec2 marker{0.0f};

    bool charging = false;   // fire key held: a shell exists and is not launched
    double power = 0.0;      // the shell's power (seconds held)
    float chargeFraction = 0.0f; // power / MeterFullPower, at most 1
    // Horizontal distance from the firing tank's origin to where a shell of
    // that power lands on level ground at the tank's height (shellRange).
    float range = 0.0f;
    bool rangeBeyond = false; // still flying after RangeSeconds: `range` is a lower bound
    std::string chargeText;

    bool timeVisible = false; // hidden while a shell flies and once decided
    double timeLeft = 0.0;    // seconds, never below 0
    std::string timeText;

    bool drowning = false;   // active tank's origin under the water while aiming
    float drowningRate = 0.0f; // health lost per second
    std::string drowningText;

    bool decided = false;    // the match's gameOver
    std::string winnerText;  // "Player N wins" when decided, "Draw" when no tank survived

    std::vector<HudDamage> damage; // figures whose tank's point is on screen

    // While the shell in flight is outside the picture: an arrow at `arrow`
    // (pixels, ArrowMargin inside the framebuffer's edge) pointing along
    // `arrowDirection` (unit length, y down) towards the shell.
    bool arrowVisible = false;
    glm::vec2 arrow{0.0f};
    glm::vec2 arrowDirection{0.0f};

    std::vector<KeyLine> keys; // the keys card's lines; empty while it is put away

    bool soundOff = false;   // the M key has muted the sound: a small mark
    std::string notice;      // a line on a panel in the middle (a network match waiting); empty: none
};

// What the overlay shows beyond the match itself; null pieces show nothing.
struct HudFeeds {
    const DamageNumbers* damage = nullptr;
    const KeysCard* keys = nullptr;
};

// Height of the marker and of the tank bars above a tank's origin (world units).
constexpr float MarkerLift = 1.0f;
// A charge of this many seconds fills the power meter; longer charges still
// fly further, the meter just stays full.
constexpr double MeterFullPower = 2.0;
// Pixels kept between a held-in marker and the framebuffer's edge.
constexpr float MarkerMargin = 24.0f;
// Pixels between the shell arrow's place and the framebuffer's edge.
constexpr float ArrowMargin = 30.0f;

// Fill and colour of a health bar: fraction = health clamped to [0, 1] (empty
// at 0 or below), colour = the tank's tint (healthColour of the health
// clamped to [0, 1] in `palette`).
HudBar healthBar(double health, HealthPalette palette = HealthPalette::GreenRed);

// The range figure is flown at this step (60 frames per second), for at most
// RangeSeconds of flight.
constexpr double RangeStep = 1.0 / 60.0;
constexpr double RangeSeconds = 120.0;

// Where a shot of `power` fired by `tank` as it stands lands on level ground
// at the height of the tank's origin: the game's own flight (predictShot)
// flown at RangeStep. Returns the horizontal distance from the tank's origin
// to the strike, world units; `beyond` turns true when the shell still flies
// after RangeSeconds (the distance is then where it stands by that time).
float shellRange(const Tank& tank, double power, bool& beyond);

// Where a world point lands in a framebuffer of width x height pixels (origin
// top left, y down) through projection * view. Returns false (and leaves
// `pixel` alone) when the point is behind the camera or the result is not
// finite; points in front but outside the picture are still returned.
bool projectToPixel(const glm::vec3& point, const glm::mat4& view, const glm::mat4& projection, int width,
                    int height, glm::vec2& pixel);

// The edge arrow towards a world point outside the picture seen through
// projection * view in a framebuffer of width x height pixels. Returns false
// (and leaves both alone) when the point is in front of the camera and
// projects inside the framebuffer, or is not finite. Otherwise `direction`
// is the unit vector (pixels, y down) from the framebuffer's centre towards
// where the point lies, also for a point behind the camera (straight behind
// it counts as below), and `at` is where that ray from the centre meets the
// framebuffer's edge moved ArrowMargin inwards (the centre itself when the
// framebuffer is no wider or higher than two margins).
bool edgeArrow(const glm::vec3& point, const glm::mat4& view, const glm::mat4& projection, int width, int height,
               glm::vec2& at, glm::vec2& direction);

// The frame's overlay content. `water` may be null (no drowning warning);
// `players` says which players the computer plays (null: none); `feeds`
// gives the damage figures and the keys card. Needs at least one tank in the
// match. Reads only; changes nothing.
HudModel buildHudModel(const Match& match, const HeightField* water, const glm::mat4& view,
                       const glm::mat4& projection, int width, int height, const TurnInput* players = nullptr,
                       const HudFeeds& feeds = HudFeeds());
