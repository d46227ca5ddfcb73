#pragma once
#include "game/ComputerLevel.h"
#include "game/ShotSearch.h"
#include "game/GameKeys.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>
#include <random>

class Match;
class Tank;
struct HeightField;

// The random stream of the computer playing `player` (0 for the first)
// under `seed`: every 64 bits of the seed and the player number go through
// one std::seed_seq, so each (seed, player) pair has a stream of its own and
// neighbouring seeds do not hand one player's numbers to the other.
std::mt19937_64 computerRandom(std::uint64_t seed, unsigned player);

// A computer player for one tank of a match. Each frame it looks at the match
// and returns the game keys a person would hold in that frame; it moves,
// aims and fires only through those keys and changes nothing itself.
//
// Its turn, in game time (the match's `timer`):
// - a tank that begins its turn in the water drives out of it at once along
//   its hull (W or S) to the nearest dry ground within RescueReach;
// - otherwise it waits ThinkSeconds, looking; a tank that another player's
//   last shell struck within its skill's `dodgeRadius` of then drives
//   DodgeDistance along its hull, away from the strike where it can, to
//   spoil the other's correction;
// - it turns the turret (J, L) toward its aim point and sets the gun (I, K)
//   to an elevation that grows with the distance;
// - it searches the charge that lands nearest the aim point with the game's
//   own flight (ShotSearch), a few flights per frame; when no charge lands
//   within RepositionMiss of it, it drives up to RepositionDistance once
//   (toward the target when far, away when near), aims and searches again;
// - it presses Space so that the shell leaves at FireSeconds at the earliest
//   and releases it when the charge is as close as the frame steps allow;
//   from GiveUpSeconds on it stops driving and aiming, finishes its search
//   within the frame and fires what it has, so that at any frame rate down
//   to MinFramesPerSecond the shell leaves by FiredBySeconds.
// It never drives where the ground is not dry (its origin would stand less
// than DryMargin above the water) or within EdgeMargin of the ground's edge,
// except through the water it began the turn in.
//
// The aim point is where it means the shell to land; the target is the
// nearest other living tank. It aims as a player who watches the trail of its
// own shells does, erring by what its skill (ComputerSkill) sets:
// - a fresh aim, at a target it has not struck at yet or one that has moved
//   more than SameSpot since its last shot, is the target moved by an error
//   in range and one in direction, and moved back by what it has learnt of
//   the flight: where its last shell struck (the match's Strike event) minus
//   where the flight code said a shell of that very charge would strike;
// - every later aim at the same target is the last aim moved back by the
//   skill's share of what that shot missed by (its strike minus where the
//   target stands now), and moved by a small fresh error.
// Its random choices come from `seed` and its player number alone
// (computerRandom). There is no schedule by shot count.
class ComputerPlayer {
public:
    static constexpr double ThinkSeconds = 0.8;
    static constexpr double FireSeconds = 5.0;
    static constexpr double GiveUpSeconds = 9.0;
    static constexpr double FiredBySeconds = 12.0;
    static constexpr double MinFramesPerSecond = 5.0;
    static constexpr double MaxDriveSeconds = 2.5;
    static constexpr float RescueReach = 3.0f;      // world units
    static constexpr float RepositionMiss = 1.0f;   // world units: the blast radius
    static constexpr float RepositionDistance = 1.5f;
    static constexpr float ComfortRange = 6.0f;      // nearer targets are backed away from
    static constexpr float DryMargin = 0.02f;       // height above the water
    static constexpr float EdgeMargin = 0.5f;       // world units
    static constexpr float SameSpot = 0.5f;         // world units
    static constexpr float MaxCorrection = 6.0f;    // world units: a longer miss or flight error counts as this long
    static constexpr float DodgeDistance = 1.2f;    // world units

    struct Settings {
        ComputerSkill skill = skillOf(ComputerLevel::Normal);
        std::uint64_t seed = 1;  // of its random choices, with its player number
        int flightsPerFrame = 3; // flights simulated per frame while it searches
    };

    // Plays the match's tank number `player` (0 for the first).
    explicit ComputerPlayer(unsigned player);
    ComputerPlayer(unsigned player, const Settings& settings);

    // One frame of `dt` seconds, to be called before the match's update in
    // that frame: the game keys to hold in it. Holds nothing while it is not
    // this player's turn or the match is decided. Reads `match`, `ground`
    // (the heights shells strike and tanks stand on) and `water` (null: no
    // water) and changes none of them; give it the same ground every frame.
    KeySet think(const Match& match, const HeightField& ground, const HeightField* water, double dt);
    // Drops the turn in progress (not what it learnt from earlier shots): the
    // next think plans the turn afresh from wherever its tank stands. For a
    // computer that takes over a turn begun by a person.
    void restartTurn();

    // From its next aim on; what it has learnt stays.
    void setSkill(const ComputerSkill& skill) { settings.skill = skill; }
    const ComputerSkill& skill() const { return settings.skill; }

    unsigned player() const { return seat; }
    std::uint64_t seed() const { return settings.seed; }
    // Shells flown by the flight code in the last think: up to
    // settings.flightsPerFrame while it searches, one as it fires.
    int flightsLastThink() const { return flightsNow; }

private:
    enum class Phase { Waiting, Pausing, Driving, Aiming, Searching, Holding, Charging, Flying };

    struct Turn {
        bool begun = false;
        glm::vec2 target{0.0f};   // the target tank's origin (x, y)
        glm::vec2 aim{0.0f};      // where the shot should land
        float elevation = 0.0f;   // degrees
        bool repositioned = false;
        // Driving: along `direction` with `key` for up to `length` from `from`.
        int driveKey = 0;
        glm::vec2 direction{0.0f};
        glm::vec2 from{0.0f};
        float length = 0.0f;
        bool throughWater = false;
        double driveBegan = 0.0;
        std::optional<ShotSearch> search;
        double power = 0.0;
        glm::mat4 muzzle{1.0f};
    };
    // The shot in the air, and what it teaches once it strikes.
    struct Shot {
        bool flying = false;
        glm::vec2 predicted{0.0f}; // the flight code's strike for the charge it left with
        glm::vec2 aim{0.0f};
        glm::vec2 target{0.0f};
    };

    void beginTurn(const Match& match, const Tank& tank, const HeightField& ground, const HeightField* water);
    // The aim point and the gun's elevation from where the tank stands now.
    void chooseAim(const Tank& tank);
    // A point drawn evenly from the disc of `radius` around the origin.
    glm::vec2 jitter(float radius);
    bool planRescue(const Tank& tank, const HeightField& ground, const HeightField* water);
    bool planReposition(const Tank& tank, const HeightField& ground, const HeightField* water);
    // A drive along the hull (W when `forward`, else S) of up to `wanted`,
    // as far as the way is safe; false when that is less than MinDrive.
    bool planDrive(const Tank& tank, bool forward, float wanted, const HeightField& ground, const HeightField* water);
    // Holds the drive key while the drive goes on; false once it is over.
    bool drive(const Match& match, const Tank& tank, const HeightField& ground, const HeightField* water, double dt,
               KeySet& keys);
    // Holds the turret and gun keys still needed; false once aimed.
    bool aim(const Tank& tank, double dt, KeySet& keys) const;
    void release(double power, const HeightField& ground);
    // The Strike events of the match's last update: its own shot's teaches
    // it, another player's near its tank makes it move.
    void readStrikes(const Match& match);
    void learn(const glm::vec2& struck);

    unsigned seat;
    Settings settings;
    std::mt19937_64 random;
    Phase now = Phase::Waiting;
    int flightsNow = 0;
    double lastTimer = 0.0;
    Turn turn;
    Shot shot;
    // What its earlier shots taught: the flight's error (kept for good),
    // and its last aim at the target standing at `aimedTarget`, the strike
    // of that shot (kept while that target stays within SameSpot of there).
    glm::vec2 flightError{0.0f};
    bool aimed = false;
    glm::vec2 lastAim{0.0f};
    glm::vec2 aimedTarget{0.0f};
    glm::vec2 lastStrike{0.0f};
    // Where another player's last shell struck within the dodge radius, until its
    // next turn begins.
    bool struckNear = false;
    glm::vec2 strikeNear{0.0f};
};
