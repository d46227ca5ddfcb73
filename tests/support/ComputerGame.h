#pragma once
// A GL-free match on the committed maps in which the computer plays through
// the input seam: a GameWorld whose scene reads a TurnInput over the scripted
// keyboard, whose rules frame runs a ComputerControl before the match, and a
// log of every shot and of where each tank stood.
#include "support/GameWorld.h"

#include "game/ComputerControl.h"
#include "game/TurnInput.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <set>
#include <sstream>
#include <vector>

// A computer's tank and a still target on the committed map.
struct MapPosition {
    const char* name;
    glm::vec2 shooter;
    float yaw; // the shooter's hull and gun (0: along -x)
    glm::vec2 target;
    bool shooterIsSecond; // else the target's tank is player 2
    double dt;            // the frame step played there
};

// Nine positions over the whole map: the start (from either side, and at
// slow frames), across the lake, corner to corner, near, far, behind.
extern const MapPosition MapPositions[9];

struct ComputerGame {
    // Ground and water from the committed maps; no tanks yet.
    ComputerGame();
    ~ComputerGame();

    // The shooter's and the target's tanks of `p` in the order of their
    // players; returns the shooter's.
    std::shared_ptr<Tank> addTanksAt(const MapPosition& p);
    // Both tanks at the game's start positions: the first at (-3, 0) facing
    // +x, the second at (3, 0) facing -x, on the ground.
    void addStartTanks();
    // A tank on the ground at (x, y), its gun along `yawDegrees` (0: -x).
    std::shared_ptr<Tank> addTankAt(float x, float y, float yawDegrees);
    // Starts the match and switches the computer on at `level` for the
    // players listed (0 for player 1) through the control, playing with
    // settings.skill.
    void start(const std::vector<unsigned>& computerPlayers,
               const ComputerPlayer::Settings& settings = ComputerPlayer::Settings(),
               ComputerLevel level = ComputerLevel::Normal);
    // The frames from now on run without the control (a test plays its own
    // ComputerPlayer through `input`).
    void dropControl();
    // One frame of `dt` seconds, the game's frame over the rules: the control
    // (switch keys, thinking), the match, the scene. `personKeys` are held
    // at the keyboard.
    void frame(double dt, const std::set<int>& personKeys = {});
    // Frames of `dt` until the match is decided or `seconds` of game time
    // have passed; returns whether it was decided.
    bool playUntilDecided(double dt, double seconds, const std::set<int>& personKeys = {});

    struct Shot {
        unsigned shooter = 0;
        double fired = 0.0;        // seconds into its turn at launch
        double power = 0.0;
        glm::vec3 target{0.0f};    // the other tank's origin at launch (two-tank matches)
        bool struck = false;
        glm::vec3 strike{0.0f};    // where it struck
        float miss() const;        // horizontal distance from strike to target
    };

    GameWorld w;
    TurnInput input{&w.input};
    std::ostringstream lines; // what the control printed
    std::unique_ptr<ComputerControl> control;

    double gameTime = 0.0;
    double turnTime = 0.0;            // seconds since `current` last changed
    std::vector<double> turnLengths;  // of every finished turn
    std::vector<Shot> shots;
    // Over all frames: the deepest a tank's origin stood under the water (0
    // when never) and whether a tank ever stood off the ground's grid.
    std::vector<float> deepest;
    bool leftGrid = false;
};
