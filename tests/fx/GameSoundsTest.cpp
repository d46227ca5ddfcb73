// What the players hear, without a sound device: scripted matches drive the
// game's sound logic into a recording output, and the voices it started,
// placed, tuned and stopped are checked.
#include "support/RecordingOutput.h"

#include "fx/GameSounds.h"
#include "game/Bullet.h"
#include "support/MatchScript.h"
#include "scene/Camera.h"
#include "scene/Keys.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {

constexpr double Step = 1.0 / 30.0;
const std::set<int> Forward = {GLFW_KEY_W};
const std::set<int> TurnLeft = {GLFW_KEY_A};
const std::set<int> TurretLeft = {GLFW_KEY_J};
const std::set<int> GunUp = {GLFW_KEY_I};
const std::set<int> GunDown = {GLFW_KEY_K};
const std::set<int> Mute = {GLFW_KEY_M};

// The sounds that run until they are stopped; the others are played once. The situations test
// checks these for looping and for still playing at the end, so a new looping sound has to be
// listed here to be covered.
const Sound Loops[] = {Sound::Engine, Sound::Servo, Sound::Charge, Sound::Whistle, Sound::Bubbles};

// Ground at 0.5 and water at 0, with both tanks standing on the ground, so neither drowns or
// bubbles. They are 6 units apart, and the first one, which has the turn, is rotated by 180
// degrees.
void twoDryTanks(GameWorld& w)
{
    flatMap(w, 0.5f, 0.0f);
    w.addTank({-3.0f, 0.0f, 0.5f}, 180.0f);
    w.addTank({3.0f, 0.0f, 0.5f});
}

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A GL-free match with a camera and the sound logic on a recording output,
// updated in the frame's order: match, scene, sounds.
struct SoundWorld {
    // The order of these members matters. The camera is built with the address of w.input, and the
    // sounds use the match, the camera, the input and the console, so they are declared last and
    // destroyed first.
    GameWorld w;
    Camera camera{&w.input};
    std::ostringstream console;
    // Points into the output that the sounds own. It is null until start() has run and must not be
    // used once the sounds are gone.
    RecordingOutput* out = nullptr;
    std::unique_ptr<GameSounds> sounds;

    // Call this after the map and the tanks are in place. Until then there are no sounds, and
    // voice() has no output to look into.
    void start()
    {
        w.startMatch();
        auto output = std::make_unique<RecordingOutput>();
        // The plain pointer is taken before the output is moved into the sounds, since the
        // unique_ptr is empty afterwards.
        out = output.get();
        sounds = std::make_unique<GameSounds>(*w.match, camera, w.input, std::move(output), console);
    }
    void frames(int count, double dt, const std::set<int>& keys = {})
    {
        // The match advances one frame at a time with a sound update after each. Running all the
        // frames first would hide from the sounds what happened in between.
        for (int i = 0; i < count; ++i) {
            w.frames(1, dt, keys);
            sounds->update(dt);
        }
    }
    const RecordingOutput::Voice& voice(Sound sound) const { return (*out)[sound]; }
};

struct Situation {
    const char* name;
    std::function<void(GameWorld&)> build; // map and tanks; the first tank starts
    std::vector<ScriptStep> script;
    std::set<Sound> heard;      // loops playing at the end
    std::map<Sound, int> plays; // how often each sound was started; any other never
    // More checks for the situation, run last. It may be empty, and the test looks before calling
    // it.
    std::function<void(const SoundWorld&)> extra;
};

// A script step reads keys, frames, seconds per frame: {Forward, 30, Step} holds W for one second.
// The table is built once, and its rows are independent because the test builds a new world for
// each.
const std::vector<Situation>& situations()
{
    static const std::vector<Situation> table = {
        {"standing still: nothing is heard", twoDryTanks, {{None, 30, Step}}, {}, {}, {}},
        {"driving: the engine at the tank, started once",
         twoDryTanks,
         {{Forward, 30, Step}},
         {Sound::Engine},
         {{Sound::Engine, 1}},
         [](const SoundWorld& s) { expectNear(s.voice(Sound::Engine).position, s.w.tanks[0]->origin()); }},
        {"turning the hull on the spot: the engine", twoDryTanks, {{TurnLeft, 30, Step}}, {Sound::Engine},
         {{Sound::Engine, 1}}, {}},
        {"turning the turret: the servo at the turret, the engine quiet",
         [](GameWorld& w) {
             // The tanks must exist before the turret can be placed. Its offset is along the
             // model's y axis, which is the world's z, hence the 0.5 in z in the check below.
             twoDryTanks(w);
             // The turret sits 0.5 above the hull's origin (model +y is world up).
             w.tanks[0]->turret->model = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.5f, 0.0f));
         },
         {{TurretLeft, 30, Step}},
         {Sound::Servo},
         {{Sound::Servo, 1}},
         [](const SoundWorld& s) {
             expectNear(s.voice(Sound::Servo).position, s.w.tanks[0]->origin() + glm::vec3(0.0f, 0.0f, 0.5f));
         }},
        {"raising the gun: the servo", twoDryTanks, {{GunUp, 12, Step}}, {Sound::Servo}, {{Sound::Servo, 1}}, {}},
        {"lowering a gun that is at its lowest: nothing moves, nothing is heard", twoDryTanks, {{GunDown, 30, Step}},
         {}, {}, {}},
        {"stopping: the engine fades out, then stops once",
         twoDryTanks,
         {{Forward, 30, Step}, {None, 45, Step}},
         {},
         {{Sound::Engine, 1}},
         [](const SoundWorld& s) {
             // The whole command list is compared, so an extra start or a second stop fails. The
             // 45 frames without keys last 1.5 s, longer than the fade, which must be over within
             // one second.
             const std::vector<RecordingOutput::Command> expected = {{"loop", Sound::Engine},
                                                                     {"stop", Sound::Engine}};
             EXPECT_EQ(s.out->commands, expected);
         }},
        {"stop and go within the fade: the engine is never restarted",
         twoDryTanks,
         {{Forward, 15, Step}, {None, 3, Step}, {Forward, 15, Step}},
         {Sound::Engine},
         {{Sound::Engine, 1}},
         [](const SoundWorld& s) { EXPECT_EQ(s.voice(Sound::Engine).stops, 0); }},
        {"holding the fire key: the charge tone at the muzzle",
         twoDryTanks,
         {{Space, 30, Step}},
         {Sound::Charge},
         {{Sound::Charge, 1}},
         [](const SoundWorld& s) { expectNear(s.voice(Sound::Charge).position, muzzleOf(*s.w.tanks[0])); }},
        {"releasing it: the report at the muzzle, the charge stops, the whistle follows the shell",
         twoDryTanks,
         {{Space, 30, Step}, {None, 10, Step}},
         {Sound::Whistle},
         {{Sound::Charge, 1}, {Sound::Report, 1}, {Sound::Whistle, 1}},
         [](const SoundWorld& s) {
             // The report is played once and stays where the shot was fired, while the whistle has
             // moved on with the shell. The 10 frames after the release are short enough that the
             // shell is still in the air.
             EXPECT_FALSE(s.voice(Sound::Report).looping);
             expectNear(s.voice(Sound::Report).position, muzzleOf(*s.w.tanks[0]));
             expectNear(s.voice(Sound::Whistle).position, s.w.lastShellPosition);
             EXPECT_EQ(s.voice(Sound::Charge).stops, 1);
         }},
        {"a shell striking dry ground at once: the blast where it struck, then the chime",
         [](GameWorld& w) {
             // The ground at 5 lies far above the tanks, so the shell strikes as soon as it is
             // fired. No whistle is expected, and the blast belongs at the muzzle.
             flatMap(w, 5.0f, -1.0f); // the muzzle is under the ground
             w.addTank({0.0f, 0.0f, 0.5f});
             w.addTank({3.0f, 0.0f, 0.5f});
         },
         {{Space, 2, 0.1}, {None, 2, 0.1}},
         {},
         {{Sound::Charge, 1}, {Sound::Report, 1}, {Sound::Blast, 1}, {Sound::Chime, 1}},
         [](const SoundWorld& s) {
             expectNear(s.voice(Sound::Blast).position, muzzleOf(*s.w.tanks[0]));
             EXPECT_FALSE(s.voice(Sound::Blast).looping);
         }},
        {"a strike where the ground lies under water: the splash instead",
         [](GameWorld& w) {
             flatMap(w, 0.0f, 0.2f); // the tanks stand above the water at 0.5
             w.addTank({0.0f, 0.0f, 0.5f});
             w.addTank({3.0f, 0.0f, 0.5f});
         },
         {{Space, 1, 0.1}, {None, 2, 0.1}},
         {},
         {{Sound::Charge, 1}, {Sound::Report, 1}, {Sound::Splash, 1}, {Sound::Chime, 1}},
         [](const SoundWorld& s) { expectNear(s.voice(Sound::Splash).position, muzzleOf(*s.w.tanks[0])); }},
        {"sinking: bubbles at the surface over the tank",
         [](GameWorld& w) {
             // The tanks stand 0.2 under water. The bubbles are expected at the tank's x and y but
             // at the height of the water, not at the tank's own height of 0.
             flatMap(w, 0.0f, 0.2f);
             w.addTank({-3.0f, 0.0f, 0.0f});
             w.addTank({3.0f, 0.0f, 0.0f});
         },
         {{None, 10, 0.05}},
         {Sound::Bubbles},
         {{Sound::Bubbles, 1}},
         [](const SoundWorld& s) { expectNear(s.voice(Sound::Bubbles).position, glm::vec3(-3.0f, 0.0f, 0.2f)); }},
        {"standing exactly at the surface: no bubbles",
         [](GameWorld& w) {
             // Water and tank are at exactly the same height, the borderline case: a tank counts
             // as sinking when it is below the surface, not level with it.
             flatMap(w, 0.0f, 0.5f);
             w.addTank({-3.0f, 0.0f, 0.5f});
             w.addTank({3.0f, 0.0f, 0.5f});
         },
         {{None, 10, 0.05}},
         {},
         {},
         {}},
        {"sinking while a shell charges: the water takes nothing then, no bubbles",
         [](GameWorld& w) {
             // The same map and tanks as in the sinking case; the held fire key is the difference
             // that must keep the bubbles away.
             flatMap(w, 0.0f, 0.2f);
             w.addTank({-3.0f, 0.0f, 0.0f});
             w.addTank({3.0f, 0.0f, 0.0f});
         },
         {{Space, 30, Step}},
         {Sound::Charge},
         {{Sound::Charge, 1}},
         {}},
        {"the turn passes: the chime at the listener, no engine from the change of tank",
         twoDryTanks,
         {{Enter, 9, 0.125}, {None, 3, 0.125}},
         {},
         {{Sound::Chime, 1}},
         [](const SoundWorld& s) { EXPECT_TRUE(s.voice(Sound::Chime).atListener); }},
        {"the match is decided by drowning: the fanfare at the listener, the bubbles end",
         [](GameWorld& w) {
             // The tanks start under water and no key is pressed for 16 * 0.125 = 2 s, long enough
             // to drown. The bubbles must have started once and be silent by the end.
             flatMap(w, 0.0f, 0.2f);
             w.addTank({-3.0f, 0.0f, 0.0f});
             w.addTank({3.0f, 0.0f, 0.0f});
         },
         {{None, 16, 0.125}},
         {},
         {{Sound::Bubbles, 1}, {Sound::Fanfare, 1}},
         [](const SoundWorld& s) {
             EXPECT_TRUE(s.voice(Sound::Fanfare).atListener);
             EXPECT_FALSE(s.voice(Sound::Fanfare).looping);
         }},
        {"driving off the ground: decided, and nothing that is not a number reaches the speakers",
         [](GameWorld& w) {
             // The ground is just 8 points wide and the tank starts 0.05 from its edge, so a
             // single step forward takes it off. The common check for values that are not finite
             // is what this row is for.
             w.setGround(makeFlatTerrain(&w.scene, 8, 8, 0.5f)); // x from -0.4 to 0.3
             w.setWater(makeFlatTerrain(&w.scene, 8, 8, 0.0f));
             w.addTank({-0.35f, 0.0f, 0.5f});
             w.addTank({3.0f, 0.0f, 0.5f});
         },
         {{Forward, 1, 0.1}, {None, 3, 0.1}},
         {},
         {{Sound::Fanfare, 1}},
         {}},
    };
    return table;
}

} // namespace

TEST(GameSounds, SituationsStartPlaceAndStopTheRightVoices)
{
    for (const Situation& situation : situations()) {
        SCOPED_TRACE(situation.name);
        SoundWorld s;
        // The map and the tanks have to be there before start() begins the match.
        situation.build(s.w);
        s.start();
        for (const ScriptStep& step : situation.script)
            s.frames(step.frames, step.dt, step.keys);

        // Goes through all the sounds, not just those in the row: one that is missing from `plays`
        // must never have started.
        for (std::size_t k = 0; k < SoundCount; ++k) {
            const Sound sound = static_cast<Sound>(k);
            const auto expected = situation.plays.find(sound);
            EXPECT_EQ(s.voice(sound).plays, expected == situation.plays.end() ? 0 : expected->second)
                << soundName(sound);
            if (s.voice(sound).plays > 0) {
                EXPECT_TRUE(s.voice(sound).placed) << soundName(sound) << " played without a place";
            }
        }
        for (const Sound loop : Loops) {
            EXPECT_EQ(s.voice(loop).playing, situation.heard.count(loop) == 1) << soundName(loop);
            if (s.voice(loop).plays > 0) {
                EXPECT_TRUE(s.voice(loop).looping) << soundName(loop);
            }
        }
        EXPECT_EQ(s.out->notFinite, 0);
        // The scripts never press M, so the sound logic has nothing to announce.
        EXPECT_EQ(s.console.str(), "");
        if (situation.extra)
            situation.extra(s);
    }
}

// The tank is moved by hand (no keys), so the speed is exact: the engine's
// loudness and pitch grow with the speed and with the rate of turn, and both
// stop growing at full speed.
TEST(GameSounds, TheEngineRisesWithTheTanksMotion)
{
    struct Motion {
        double speed;       // world units per second along world x
        double turnDegrees; // per second about the world's up axis
        // Filled in by the loop below. The rows of the table give just the speed and the turn
        // rate.
        float gain = 0.0f;
        float pitch = 0.0f;
    };
    // By the checks below, full speed is 1 unit per second and the full turn rate is 50 degrees
    // per second. The rows cover a quarter, half, full and double speed, then half and full
    // turning.
    std::vector<Motion> motions = {{0.25, 0.0}, {0.5, 0.0}, {1.0, 0.0}, {2.0, 0.0}, {0.0, 25.0}, {0.0, 50.0}};
    for (Motion& m : motions) {
        SoundWorld s;
        twoDryTanks(s.w);
        s.start();
        // Two seconds per motion, so that the loudness has settled before it is read. Even at
        // double speed the tank goes just 4 units, from x = -3 to x = 1.
        for (int i = 0; i < 60; ++i) {
            glm::mat4& model = s.w.tanks[0]->model;
            // Multiplying from the left moves the tank along the world's x axis whichever way it
            // faces. The turn below multiplies from the right, so it spins the tank about its own
            // upright axis without moving it.
            model = glm::translate(glm::mat4(1.0f), glm::vec3(float(m.speed * Step), 0.0f, 0.0f)) * model;
            model = glm::rotate(model, glm::radians(float(m.turnDegrees * Step)), glm::vec3(0.0f, 1.0f, 0.0f));
            s.frames(1, Step);
        }
        ASSERT_TRUE(s.voice(Sound::Engine).playing) << m.speed << " " << m.turnDegrees;
        m.gain = s.voice(Sound::Engine).gain;
        m.pitch = s.voice(Sound::Engine).pitch;
    }
    const Motion& quarter = motions[0];
    const Motion& half = motions[1];
    const Motion& full = motions[2];
    const Motion& beyond = motions[3];
    EXPECT_LT(quarter.gain, half.gain);
    EXPECT_LT(half.gain, full.gain);
    EXPECT_LT(quarter.pitch, half.pitch);
    EXPECT_LT(half.pitch, full.pitch);
    // The loudness must be proportional to the speed, while for the pitch it is enough that it
    // rises.
    EXPECT_NEAR(half.gain, 0.5f * full.gain, 1e-4f) << "loudness in proportion to the speed";
    EXPECT_NEAR(beyond.gain, full.gain, 1e-4f);
    EXPECT_NEAR(beyond.pitch, full.pitch, 1e-4f);
    EXPECT_NEAR(motions[4].gain, half.gain, 1e-3f) << "half the full turn rate, as loud as half the full speed";
    EXPECT_NEAR(motions[5].gain, full.gain, 1e-3f);
    EXPECT_LE(full.gain, 1.0f);
}

TEST(GameSounds, TheEngineFadesWhenTheTankStops)
{
    SoundWorld s;
    twoDryTanks(s.w);
    s.start();
    s.frames(30, Step, Forward);
    float gain = s.voice(Sound::Engine).gain;
    int frames = 0;
    // The limit of 300 frames, 10 s, ends the loop if the engine is never stopped; the checks on
    // the time below then fail.
    while (s.voice(Sound::Engine).playing && frames < 300) {
        s.frames(1, Step);
        ++frames;
        // In the frame that stops the voice its gain need not have changed again, so the gain is
        // compared only while the engine still plays.
        if (s.voice(Sound::Engine).playing) {
            EXPECT_LT(s.voice(Sound::Engine).gain, gain) << "frame " << frames;
            gain = s.voice(Sound::Engine).gain;
        }
    }
    // At 30 frames a second the fade has to take between 7 and 30 frames.
    EXPECT_GT(frames * Step, 0.2) << "a fade, not a cut";
    EXPECT_LE(frames * Step, 1.0);
    EXPECT_EQ(s.voice(Sound::Engine).stops, 1);
    EXPECT_EQ(s.voice(Sound::Engine).plays, 1);
}

TEST(GameSounds, AStalledClockMovesNoFade)
{
    SoundWorld s;
    twoDryTanks(s.w);
    s.start();
    s.frames(5, Step, Forward);
    const float gain = s.voice(Sound::Engine).gain;
    // Frames of zero length, first with the key held and then released: no time passes, so the
    // loudness may neither rise nor fall. A speed worked out by dividing by the zero step would
    // not be finite, which the last check would catch.
    s.frames(10, 0.0, Forward);
    EXPECT_FLOAT_EQ(s.voice(Sound::Engine).gain, gain);
    s.frames(10, 0.0);
    EXPECT_FLOAT_EQ(s.voice(Sound::Engine).gain, gain);
    EXPECT_TRUE(s.voice(Sound::Engine).playing);
    EXPECT_EQ(s.out->notFinite, 0);
}

TEST(GameSounds, TheChargeToneRisesWithThePower)
{
    SoundWorld s;
    twoDryTanks(s.w);
    s.start();
    // The first frame starts the charge and gives the pitch to compare with. Each of the next 60
    // frames, 2 s in all, must raise it, so the tone can't level off in that time.
    s.frames(1, Step, Space);
    float pitch = s.voice(Sound::Charge).pitch;
    for (int i = 0; i < 60; ++i) {
        s.frames(1, Step, Space);
        EXPECT_GT(s.voice(Sound::Charge).pitch, pitch) << "at power " << s.w.match->shell->flight.power;
        pitch = s.voice(Sound::Charge).pitch;
    }
}

// A shell of power 1 fired from x = 4 along -x climbs, turns over about 4.7
// units out and comes down; it leaves the 10-unit map at x = -5.
TEST(GameSounds, TheWhistleRisesWhileTheShellClimbsAndFallsWhileItDrops)
{
    SoundWorld s;
    // The water is one unit below the ground, so the strike is a blast and not a splash. The
    // second tank stands 2 units to the side, out of the line of fire.
    flatMap(s.w, 0.0f, -1.0f);
    s.w.addTank({4.0f, 0.0f, 0.0f});
    s.w.addTank({-4.0f, 2.0f, 0.0f});
    s.start();
    s.frames(1, 0.1, Space);
    s.frames(10, 0.1, Space); // power 1
    std::vector<float> pitches;
    std::vector<float> heights;
    int frames = 0;
    // The first pass has no keys down, which releases the shot. The limit of 400 frames, about 13
    // s, keeps a shell that never lands from hanging the test.
    while (s.w.match->shell != nullptr && frames < 400) {
        s.frames(1, Step);
        ++frames;
        // Pitch and height are recorded together, and only while the shell exists, so the same
        // index means the same moment in both lists.
        if (s.w.match->shell != nullptr) {
            pitches.push_back(s.voice(Sound::Whistle).pitch);
            heights.push_back(s.w.lastShellPosition.z);
        }
    }
    ASSERT_EQ(s.w.match->shell, nullptr) << "the shell came down";
    // The checks below look at entry 30 and at the 30th from the end. More than 60 entries keep
    // the first of these ahead of the second.
    ASSERT_GT(pitches.size(), 60u);
    EXPECT_GT(heights[30], heights[0]);
    EXPECT_LT(heights.back(), heights[heights.size() - 30]);
    // A pitch of 1 is the dividing line: above it while the shell climbs, below it while it falls.
    EXPECT_GT(pitches[30], 1.0f) << "climbing";
    EXPECT_LT(pitches.back(), 1.0f) << "falling";
    EXPECT_FALSE(s.voice(Sound::Whistle).playing) << "cut at the strike";
    EXPECT_EQ(s.voice(Sound::Whistle).plays, 1);
    EXPECT_EQ(s.voice(Sound::Blast).plays, 1);
    expectNear(s.voice(Sound::Blast).position, s.w.lastShellPosition, 0.2f);
}

// Events handed to the sound logic directly, as the match would list them.
TEST(GameSounds, EachEventPlaysItsSoundOnceWhereItHappened)
{
    using Kind = MatchEvent::Kind;
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        std::vector<MatchEvent> events;
        std::map<Sound, glm::vec3> placed; // sounds played, each at a world point
        std::set<Sound> atListener;        // sounds played at the listener
    };
    // Sets just the kind, place and water flag; the event's other fields keep their defaults.
    auto event = [](Kind kind, glm::vec3 at, bool underWater = false) {
        MatchEvent e;
        e.kind = kind;
        e.position = at;
        e.underWater = underWater;
        return e;
    };
    const glm::vec3 p(1.0f, 2.0f, 0.5f);
    const glm::vec3 q(-2.0f, 1.0f, -0.25f);
    // A strike whose position is not a number can't be placed in the world, but its blast must
    // still be heard, at the listener. Damage and destruction add no sound of their own.
    const Case cases[] = {
        {"launch", {event(Kind::Launch, p)}, {{Sound::Report, p}}, {}},
        {"strike on dry ground", {event(Kind::Strike, q)}, {{Sound::Blast, q}}, {}},
        {"strike under water", {event(Kind::Strike, q, true)}, {{Sound::Splash, q}}, {}},
        {"strike at a point that is not a number", {event(Kind::Strike, glm::vec3(nan, 0.0f, 0.0f))}, {},
         {Sound::Blast}},
        {"launch and strike in one update", {event(Kind::Launch, p), event(Kind::Strike, q)},
         {{Sound::Report, p}, {Sound::Blast, q}}, {}},
        {"damage and destruction: heard in the blast only",
         {event(Kind::Strike, q), event(Kind::Damage, p), event(Kind::Destroyed, p)}, {{Sound::Blast, q}}, {}},
        {"turn passed", {event(Kind::TurnPassed, p)}, {}, {Sound::Chime}},
        {"decided", {event(Kind::Decided, p)}, {}, {Sound::Fanfare}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundWorld s;
        twoDryTanks(s.w);
        s.start();
        // The events are put into the match by hand and the sounds updated without running a match
        // frame, so exactly this list is read.
        s.w.match->events = c.events;
        s.sounds->update(Step);
        for (std::size_t k = 0; k < SoundCount; ++k) {
            const Sound sound = static_cast<Sound>(k);
            const RecordingOutput::Voice& v = s.voice(sound);
            const bool expected = c.placed.count(sound) == 1 || c.atListener.count(sound) == 1;
            EXPECT_EQ(v.plays, expected ? 1 : 0) << soundName(sound);
            if (!expected)
                continue;
            // All the sounds started by events are one-shots, and each must be placed either at
            // the event's point or at the listener, as the row says.
            EXPECT_FALSE(v.looping) << soundName(sound);
            EXPECT_EQ(v.atListener, c.atListener.count(sound) == 1) << soundName(sound);
            if (c.placed.count(sound) == 1)
                expectNear(v.position, c.placed.at(sound));
        }
        // Read once: the next update without events plays nothing more.
        s.w.match->events.clear();
        const std::size_t commands = s.out->commands.size();
        s.sounds->update(Step);
        EXPECT_EQ(s.out->commands.size(), commands);
    }
}

// The listener is the camera: at its position, facing where the picture
// looks, with the picture's right on the listener's right.
TEST(GameSounds, TheListenerFollowsTheCamera)
{
    struct Pose {
        glm::vec3 position;
        float vertical;
        float horizontal;
    };
    const Pose poses[] = {
        {{0.0f, -10.0f, 5.0f}, -3.14f, 3.14f}, // the start view
        {{3.0f, 1.0f, 2.0f}, -2.6f, 1.0f},
        {{-4.0f, 2.0f, 8.0f}, -4.2f, -2.0f},
    };
    SoundWorld s;
    twoDryTanks(s.w);
    s.start();
    for (const Pose& pose : poses) {
        s.camera.position = pose.position;
        s.camera.verticalAngle = pose.vertical;
        s.camera.horizontalAngle = pose.horizontal;
        s.w.input.keys = {GLFW_KEY_UP}; // flying 0 s far rebuilds the view
        // The camera must rebuild its view before the sounds are updated. The checks below compare
        // the listener with that view matrix.
        s.camera.update(0.0);
        s.w.input.keys.clear();
        s.sounds->update(Step);

        expectNear(s.out->listenerPosition, pose.position);
        // The view matrix's rows are the picture's axes in the world: x to
        // the right, y up, z towards the viewer.
        const glm::mat4& view = s.camera.view;
        // glm stores matrices by column, so view[column][row] with a fixed second index walks
        // along a row.
        const glm::vec3 pictureRight(view[0][0], view[1][0], view[2][0]);
        const glm::vec3 pictureUp(view[0][1], view[1][1], view[2][1]);
        const glm::vec3 pictureBack(view[0][2], view[1][2], view[2][2]);
        const glm::vec3 forward = glm::normalize(s.out->listenerForward);
        const glm::vec3 up = glm::normalize(s.out->listenerUp);
        // The picture's z axis points towards the viewer, so forward is its opposite. A dot
        // product above 0.999 allows about 2.5 degrees between the directions.
        EXPECT_GT(glm::dot(forward, -pictureBack), 0.999f);
        EXPECT_GT(glm::dot(up, pictureUp), 0.999f);
        // Forward crossed with up gives the listener's right. If it came out reversed, sounds
        // would be heard on the wrong side.
        EXPECT_GT(glm::dot(glm::cross(forward, up), pictureRight), 0.999f);
    }
}

TEST(GameSounds, MMutesAndUnmutesOnceEveryHalfSecondWhileHeld)
{
    SoundWorld s;
    twoDryTanks(s.w);
    s.start();
    // Fetched once and read again after later toggles, so the pointer must keep showing the
    // current state.
    const bool* flag = s.sounds->mutedFlag();

    // 0.4 s of steps is not enough; the fifth 0.1 s step reaches 0.5.
    s.frames(4, 0.1, Mute);
    EXPECT_EQ(s.console.str(), "");
    EXPECT_FALSE(*flag);
    s.frames(1, 0.1, Mute);
    EXPECT_EQ(s.console.str(), "Sound turned off\n");
    EXPECT_TRUE(*flag);
    EXPECT_TRUE(s.sounds->muted());
    // The output must have been told too, not just the flag changed.
    EXPECT_TRUE(s.out->muted);

    // Released, then held 1.2 s after the cooldown ran out: at the start,
    // after 0.5 s and after 1.0 s.
    s.frames(5, 0.1);
    // Empties the console so that the next comparison sees just the lines printed from here on.
    s.console.str("");
    s.frames(12, 0.1, Mute);
    // Three switches starting from muted: on, off, on. The odd number leaves the sound on at the
    // end.
    EXPECT_EQ(s.console.str(), "Sound turned on\nSound turned off\nSound turned on\n");
    EXPECT_FALSE(*flag);
    EXPECT_FALSE(s.out->muted);
}

TEST(GameSounds, MutedVoicesGoOnSoThatUnmutingResumesThem)
{
    SoundWorld s;
    twoDryTanks(s.w);
    s.start();
    // The 20 frames last about 0.67 s, past the first switch at 0.5 s and short of the second at
    // 1.0 s, so the sound is off at the end while the tank is still driving.
    s.frames(20, Step, {GLFW_KEY_W, GLFW_KEY_M});
    ASSERT_TRUE(s.sounds->muted());
    // Muting must leave the engine's voice running. If it were stopped instead, there would be
    // nothing to resume when the sound comes back on.
    EXPECT_TRUE(s.voice(Sound::Engine).playing);
    EXPECT_EQ(s.voice(Sound::Engine).stops, 0);
}
