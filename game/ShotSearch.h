#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

struct HeightField;

// The charge that lands a shot nearest a point on the ground, found with the
// game's own flight (predictShot) and spread over as many calls as the caller
// likes, a few flights at a time.
//
// A stronger charge flies higher all along the way, so it strikes farther
// along its line: the search flies a table of charges, PowerStep apart from
// PowerStep up, until one strikes past the point (or MaxPower is flown), then
// bisects the charge between that one and the one before it (Bisections
// flights). Where a ridge stops the weaker of the two short and the stronger
// clears it, there is no charge that lands at the point; the answer is always
// the flown charge whose strike lies nearest the point. Every flight is
// flown from `muzzle` at FlightStep for at most FlightSeconds.
class ShotSearch {
public:
    static constexpr double PowerStep = 0.05;  // seconds of charge
    static constexpr double MaxPower = 1.6;    // flies off the committed ground from anywhere on it
    static constexpr int Bisections = 10;
    static constexpr double FlightStep = 1.0 / 60.0;
    static constexpr double FlightSeconds = 40.0;

    // Searches shots from `muzzle` (Tank::muzzleMatrix) for the world point
    // `aim` (x, y). `from` is the firing tank's origin (x, y): "past" and
    // "short" are measured along the line from it to `aim`.
    ShotSearch(const glm::mat4& muzzle, const glm::vec2& from, const glm::vec2& aim);

    // Flies at most `flights` more shots over `ground` (at least one while
    // not done); returns done(). Give it the same ground on every call.
    bool advance(int flights, const HeightField& ground);
    bool done() const { return stage == Stage::Done; }

    // The best shot so far (the answer once done): its charge in seconds,
    // where it strikes (x, y) and how far that is from `aim`. Before the first
    // flight the charge is 0 and the miss is infinite.
    double power() const { return bestPower; }
    glm::vec2 landing() const { return bestLanding; }
    float miss() const { return bestMiss; }
    int flights() const { return flown; }

private:
    enum class Stage { Table, Bisect, Done };

    // Flies one shot, keeps it if it is the best so far; true when it struck
    // past `aim` along the line of fire.
    bool fliesPast(double power, const HeightField& ground);

    glm::mat4 muzzle;
    glm::vec2 from;
    glm::vec2 aim;
    glm::vec2 direction; // from `from` towards `aim`, unit length (x axis when they coincide)
    float distance;      // from `from` to `aim`

    Stage stage = Stage::Table;
    double shortPower = 0.0; // the strongest charge known to strike short
    double pastPower = 0.0;  // the weakest charge known to strike past
    int bisected = 0;

    double bestPower = 0.0;
    glm::vec2 bestLanding{0.0f};
    float bestMiss;
    int flown = 0;
};
