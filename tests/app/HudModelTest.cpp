// What the overlay shows, computed from the match without any GL.
#include "app/HudModel.h"

#include "app/DamageNumbers.h"
#include "app/KeysCard.h"
#include "game/Bullet.h"
#include "game/Gun.h"
#include "game/Match.h"
#include "game/Tank.h"
#include "game/TankAssembly.h"
#include "game/Terrain.h"
#include "game/TurnInput.h"
#include "game/Turret.h"
#include "scene/Scene.h"
#include "support/GameWorld.h"
#include "support/MatchEvents.h"
#include "tools/scripted/ScriptedInput.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace {

// These tests build a small match by hand, ask buildHudModel for the overlay's content and compare
// texts, fractions and pixel positions with worked values, so no window is needed. The fixture
// owns scene, water, match and camera; its helpers move tanks, load shells or set the clock
// directly, and hud() then takes a snapshot. A snapshot does not follow later changes, so each
// change to the match needs a new hud() call. The free functions healthBar, projectToPixel and
// edgeArrow are also tested alone, and the range test checks the predicted distance against a shot
// flown through a real match.
constexpr float WaterLevel = 0.5f;
constexpr unsigned WaterSamples = 11; // x and y from -5.5 to 4.5 at spacing 1
constexpr int Width = 800;
constexpr int Height = 600;

// A tank's model matrix with its origin at `at`, turned like the game's tanks
// (model +y is world up), its gun along world -x.
glm::mat4 uprightAt(const glm::vec3& at)
{
    // The quarter turn about x takes model +y to world +z and leaves x as it was, so a gun along
    // model -x also points along world -x. The translation is applied last, which keeps `at` in
    // world units.
    return glm::rotate(glm::translate(glm::mat4(1.0f), at), glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
}

std::shared_ptr<Tank> tankAt(Scene* scene, const glm::vec3& at)
{
    return assembleTank(scene, TankModel(), nullptr, uprightAt(at));
}

// Two tanks standing dry at (-3, 0, 1) and (3, 0, 1) beside flat water at 0.5;
// a camera 10 units behind the origin looking along +y at the marker height.
class HudModelTest : public ::testing::Test {
protected:
    // The water is built with the scene's address and then handed back to the scene, and the match
    // starts only after both tanks are in. The camera stands at MarkerLift so that the marker
    // point of a tank at the origin falls in the exact centre of the picture.
    HudModelTest()
        : water(WaterSamples, WaterSamples, 1.0f, std::vector<float>(WaterSamples * WaterSamples, WaterLevel), &scene,
                nullptr, nullptr, 4)
    {
        scene.input = &input;
        scene.water = &water;
        match.addTank(tankAt(&scene, glm::vec3(-3.0f, 0.0f, 1.0f)));
        match.addTank(tankAt(&scene, glm::vec3(3.0f, 0.0f, 1.0f)));
        match.start();
        lookFrom(glm::vec3(0.0f, -10.0f, MarkerLift));
    }

    void lookFrom(const glm::vec3& eye)
    {
        // World z is up, and the eye looks along +y, so x runs to the right of the picture and
        // distance ahead is the difference in y.
        view = glm::lookAt(eye, eye + glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    }
    // Replaces the whole matrix, so the tank also loses any turn it had. Nothing else is updated:
    // the match sees the new place when it or the overlay next reads the model.
    void placeTank(unsigned k, const glm::vec3& at) { match.tanks[k]->model = uprightAt(at); }
    // A shell at the current tank's muzzle, as the match makes it.
    void giveShell(double power, bool launched)
    {
        // The power is written after loading, in place of the seconds the fire key would have been
        // held, and before the launch, so a launched shell already carries it.
        match.loadShell(match.tanks[match.current]->muzzleMatrix()).flight.power = power;
        if (launched)
            match.launchShell();
    }
    // Passes no players' seats, so turn texts built through this helper never name the computer.
    // Tests that need the seats call buildHudModel themselves.
    HudModel hud(int width = Width, int height = Height, const HudFeeds& feeds = HudFeeds()) const
    {
        return buildHudModel(match, &water, view, projection, width, height, nullptr, feeds);
    }
    // A shell whose centre stands at `at`, launched unless said otherwise.
    void flyShellAt(const glm::vec3& at, bool launched = true)
    {
        // Loading places the shell at the muzzle, so the wanted position has to be written
        // afterwards. The flight is not stepped, and the shell stays exactly at `at` until the
        // snapshot is taken.
        giveShell(1.0, launched);
        match.shell->flight.model = glm::translate(glm::mat4(1.0f), at);
    }

    // The order of these members matters: water and match take the scene's address when they are
    // built, so the scene must be declared before them. Destruction runs the other way, and the
    // match goes before the scene it points to.
    ScriptedInput input;
    Scene scene;
    Terrain water;
    Match match{&scene, nullptr, nullptr};
    glm::mat4 view{1.0f};
    // The 4:3 aspect matches the 800 by 600 picture, which makes pixels square: one unit aside and
    // one unit up at the same depth move a point by the same number of pixels.
    glm::mat4 projection = glm::perspective(glm::radians(60.0f), 4.0f / 3.0f, 0.01f, 20.0f);
};

TEST_F(HudModelTest, NamesThePlayerWhoseTurnItIs)
{
    for (const unsigned current : {0u, 1u}) {
        match.current = current;
        const HudModel h = hud();
        EXPECT_EQ(h.turnText, current == 0 ? "Player 1" : "Player 2");
        EXPECT_EQ(h.activeTank, current);
        EXPECT_FALSE(h.decided);
        EXPECT_EQ(h.winnerText, "");
    }
}

TEST_F(HudModelTest, SaysWhenTheComputerPlaysTheTurn)
{
    // Level and seat are separate settings. Both levels are set once here, and the cases only
    // switch the seats, so a level must not show while a person holds that seat, as in the second
    // case.
    TurnInput players(&input);
    players.follow(&match);
    players.setComputerLevel(0, ComputerLevel::Easy);
    players.setComputerLevel(1, ComputerLevel::Hard);
    struct Case {
        bool first, second; // the computer plays player 1, player 2
        unsigned current;
        const char* text;
    };
    const Case cases[] = {
        {false, true, 1, "Player 2 (computer, hard)"}, {false, true, 0, "Player 1"},
        {true, false, 0, "Player 1 (computer, easy)"}, {true, true, 1, "Player 2 (computer, hard)"},
        {false, false, 1, "Player 2"},
    };
    for (const Case& c : cases) {
        players.setComputer(0, c.first);
        players.setComputer(1, c.second);
        match.current = c.current;
        EXPECT_EQ(buildHudModel(match, &water, view, projection, Width, Height, &players).turnText, c.text);
    }
    // The last case left both seats to people, so changing the level alone must keep the plain
    // name. The new level appears only once the computer takes the seat.
    players.setComputerLevel(1, ComputerLevel::Normal);
    EXPECT_EQ(buildHudModel(match, &water, view, projection, Width, Height, &players).turnText, "Player 2");
    players.setComputer(1, true);
    EXPECT_EQ(buildHudModel(match, &water, view, projection, Width, Height, &players).turnText,
              "Player 2 (computer, normal)");
    EXPECT_EQ(hud().turnText, "Player 2") << "without the players' seats";
}

TEST_F(HudModelTest, AnnouncesADrawWhenNoTankSurvived)
{
    // Both tanks wrecked when the turn runs out: the match is decided with no winner.
    match.tanks[0]->health = 0.0;
    // A health below zero has to count as destroyed just like exactly zero. The clock is set to
    // the full turn, so the 0.1 second step carries it past the end, where the match is decided.
    match.tanks[1]->health = -0.2;
    match.timer = Match::TurnSeconds;
    match.update(0.1);
    ASSERT_TRUE(match.gameOver);
    const HudModel h = hud();
    EXPECT_TRUE(h.decided);
    EXPECT_EQ(h.winnerText, "Draw");
    EXPECT_FALSE(h.timeVisible);
}

TEST_F(HudModelTest, AnnouncesTheWinnerOnceDecided)
{
    // The match is marked as decided by hand with both tanks still at full health, so it is
    // `current` that makes player 2 the winner here, not the state of the tanks.
    match.gameOver = true;
    match.current = 1;
    const HudModel h = hud();
    EXPECT_TRUE(h.decided);
    EXPECT_EQ(h.winnerText, "Player 2 wins");
    EXPECT_FALSE(h.timeVisible);
}

struct BarCase {
    double health;
    float fraction;
    glm::vec3 color;
    // Defaults to the game's own colours, so only the rows for the other palette have to name one.
    HealthPalette palette = HealthPalette::GreenRed;
};

TEST(HealthBar, FillsAndTintsLikeTheTank)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The colour is a straight blend between the destroyed and the intact colour by the clamped
    // health. At 0.25 the first palette gives red 1 - 0.25 = 0.75 and green 0.25; at 0.5 the
    // second gives red 0.902 / 2 = 0.451 and green (0.447 + 0.624) / 2 = 0.5355. A health that is
    // not a number gives an empty black bar instead of spreading into the drawing.
    const BarCase cases[] = {
        {1.0, 1.0f, {0.0f, 1.0f, 0.0f}},   {0.25, 0.25f, {0.75f, 0.25f, 0.0f}}, {0.5, 0.5f, {0.5f, 0.5f, 0.0f}},
        {0.0, 0.0f, {1.0f, 0.0f, 0.0f}},   {-1.0, 0.0f, {1.0f, 0.0f, 0.0f}},    {1.5, 1.0f, {0.0f, 1.0f, 0.0f}},
        {nan, 0.0f, {0.0f, 0.0f, 0.0f}},
        // The colour-blind palette: blue intact, orange destroyed, clamped the same way.
        {1.0, 1.0f, {0.0f, 0.447f, 0.698f}, HealthPalette::BlueOrange},
        {0.0, 0.0f, {0.902f, 0.624f, 0.0f}, HealthPalette::BlueOrange},
        {0.5, 0.5f, {0.451f, 0.5355f, 0.349f}, HealthPalette::BlueOrange},
        {-1.0, 0.0f, {0.902f, 0.624f, 0.0f}, HealthPalette::BlueOrange},
        {2.0, 1.0f, {0.0f, 0.447f, 0.698f}, HealthPalette::BlueOrange},
    };
    for (const BarCase& c : cases) {
        // Names the health of the failing row, since the checks below are the same for every row.
        // Two rows can share a health and differ only in palette.
        SCOPED_TRACE(c.health);
        const HudBar bar = healthBar(c.health, c.palette);
        EXPECT_FLOAT_EQ(bar.fraction, c.fraction);
        EXPECT_FLOAT_EQ(bar.color.r, c.color.r);
        EXPECT_FLOAT_EQ(bar.color.g, c.color.g);
        EXPECT_FLOAT_EQ(bar.color.b, c.color.b);
    }
}

TEST_F(HudModelTest, CarriesEachTanksHealthBarAndLabel)
{
    match.tanks[0]->health = 0.25;
    // Below zero on purpose: the second bar must stop at an empty fraction and full red rather
    // than run negative.
    match.tanks[1]->health = -0.4;
    const HudModel h = hud();
    ASSERT_EQ(h.tanks.size(), 2u);
    EXPECT_EQ(h.tanks[0].label, "P1");
    EXPECT_EQ(h.tanks[1].label, "P2");
    EXPECT_FLOAT_EQ(h.tanks[0].health.fraction, 0.25f);
    EXPECT_FLOAT_EQ(h.tanks[0].health.color.r, 0.75f);
    EXPECT_FLOAT_EQ(h.tanks[1].health.fraction, 0.0f);
    EXPECT_FLOAT_EQ(h.tanks[1].health.color.r, 1.0f);

    // A tank's palette colours its bar as it colours its tint.
    match.tanks[0]->palette = HealthPalette::BlueOrange;
    // At health 0.25 the blend keeps a quarter of the intact blue, 0.25 * 0.698, because the
    // destroyed orange has no blue at all. The second tank is still destroyed in the default
    // palette, whose red is 1.0 and not the 0.902 of the orange.
    const HudModel blue = hud();
    EXPECT_FLOAT_EQ(blue.tanks[0].health.color.b, match.tanks[0]->tint().b);
    EXPECT_FLOAT_EQ(blue.tanks[0].health.color.r, match.tanks[0]->tint().r);
    EXPECT_FLOAT_EQ(blue.tanks[0].health.color.b, 0.25f * 0.698f);
    EXPECT_FLOAT_EQ(blue.tanks[1].health.color.r, 1.0f) << "the other tank keeps the game's own colours";
}


// The range shown while charging against the shot itself: fired through the
// match on level ground at the tank's height, charged for exactly `power`
// and flown at the range's own step, it strikes that far from the tank.
TEST(HudModelRange, IsWhereTheChargedShotStrikesOnLevelGround)
{
    struct Case {
        double power;
        float elevationDegrees;
    };
    // Level and raised guns at several powers. The strongest, 1.6, comes down less than 30 units
    // away, well inside the 65 units of ground that lie ahead of a tank at x = 30.
    const Case cases[] = {{0.5, 0.0f}, {1.0, 0.0f}, {1.0, 20.0f}, {1.6, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "power " << c.power << ", elevation " << c.elevationDegrees);
        GameWorld w;
        w.setGround(makeFlatTerrain(&w.scene, 700, 100, 0.5f)); // x from -35 to 34.9, y from -5 to 4.9
        // The water lies 1.5 below the ground, so the shell meets the ground first and the strike
        // is measured at the level the tank stands on.
        w.setWater(makeFlatTerrain(&w.scene, 700, 100, -1.0f));
        Tank& tank = *w.addTank({30.0f, 0.0f, 0.5f}); // its gun along -x, over the whole field
        // The second tank stands 3 units to the side, out of the line of fire, so it cannot stop
        // the shell early.
        w.addTank({30.0f, 3.0f, 0.5f});
        w.startMatch();
        // The gun points along model -x with +y up, so a negative angle about z lifts the barrel.
        // With a positive one it would point into the ground.
        tank.gun->model = glm::rotate(glm::mat4(1.0f), glm::radians(-c.elevationDegrees), glm::vec3(0, 0, 1));

        // Charging uses the same step as the range prediction, and so does the flight below. A
        // different step would integrate a slightly different curve and miss the 1e-3 tolerance.
        // The power is then compared exactly, because the prediction starts from it.
        w.chargeShot(c.power, RangeStep);
        ASSERT_NE(w.match->shell, nullptr);
        ASSERT_EQ(w.match->shell->flight.power, c.power);
        // The snapshot must be taken while the shell is still charging, before flyUntilStrike
        // sends it off. Only charge and range are read from it, so identity matrices serve as the
        // camera.
        const HudModel h = buildHudModel(*w.match, w.water.get(), glm::mat4(1.0f), glm::mat4(1.0f), Width, Height);
        ASSERT_TRUE(h.charging);
        EXPECT_FALSE(h.rangeBeyond);

        const std::optional<glm::vec3> strike = w.flyUntilStrike(RangeStep);
        ASSERT_TRUE(strike.has_value());
        // Both points are cut down to x and y, so the range is a distance over the ground and
        // leaves out the height between strike and tank.
        EXPECT_NEAR(h.range, glm::length(glm::vec2(*strike) - glm::vec2(tank.origin())), 1e-3f);
        // Fired from the muzzle 1.7 ahead of the tank and 0.9 above the ground,
        // the shell lands beyond where its curve is back at the muzzle's
        // height, about 9.5 power^2 along the barrel.
        EXPECT_GT(h.range, 1.7f + 9.5f * float(c.power * c.power));
        // For power 1 the two bounds are 11.2 and 14.2. They keep the comparison above from
        // passing when prediction and flight are wrong in the same way.
        EXPECT_LT(h.range, 1.7f + 9.5f * float(c.power * c.power) + 3.0f);
    }
}

TEST_F(HudModelTest, RangeOfAShellStillFlyingAtTheTimeLimitIsALowerBound)
{
    giveShell(20.0, false); // a curve some 3,800 units long
    const HudModel h = hud();
    EXPECT_TRUE(h.rangeBeyond);
    // The shell covers at most 1 unit per second from 1.7 ahead of the tank.
    EXPECT_GT(h.range, 0.9f * float(RangeSeconds));
    // The 1.8 is the muzzle's 1.7 plus a tenth to spare. The prediction stops at RangeSeconds with
    // the shell in the air, so the figure is only what was covered by then and the text says
    // "over".
    EXPECT_LT(h.range, float(RangeSeconds) + 1.8f);
    EXPECT_EQ(h.chargeText.rfind("Power 20.00   Range over ", 0), 0u) << h.chargeText;
}

TEST_F(HudModelTest, ShowsTheChargeOnlyWhileTheFireKeyIsHeld)
{
    EXPECT_FALSE(hud().charging) << "no shell";

    // The shell is loaded but not launched, which is the state the match is in while the key is
    // held.
    giveShell(1.0, false);
    HudModel h = hud();
    EXPECT_TRUE(h.charging);
    EXPECT_DOUBLE_EQ(h.power, 1.0);
    EXPECT_GT(h.range, 0.0f);
    EXPECT_FLOAT_EQ(h.chargeFraction, float(1.0 / MeterFullPower));
    const std::string prefix = "Power 1.00   Range ";
    // rfind with start position 0 can only match at the very beginning, so this is a prefix test.
    // Asserting it first makes the substr below land on the figure.
    ASSERT_EQ(h.chargeText.rfind(prefix, 0), 0u) << h.chargeText;
    // The 0.05 leaves room for a figure rounded to one decimal, while h.range itself is unrounded.
    EXPECT_NEAR(std::stof(h.chargeText.substr(prefix.size())), h.range, 0.05f) << h.chargeText;

    const float oneSecondRange = h.range;
    // Three times what the meter can show: the fraction must stop at 1, while power and range
    // carry on from the real value.
    match.shell->flight.power = 3.0 * MeterFullPower;
    h = hud();
    EXPECT_FLOAT_EQ(h.chargeFraction, 1.0f);
    EXPECT_GT(h.range, oneSecondRange) << "the meter is full, the range still grows";

    match.launchShell();
    EXPECT_FALSE(hud().charging) << "flying";
}

TEST_F(HudModelTest, CountsTheTurnTimeDownToZeroAndHidesItWhileAShellFlies)
{
    // With turns of 60 seconds, 60 - 17.25 leaves 42.75. The text gives 43, so the seconds are not
    // simply cut off.
    match.timer = 17.25;
    HudModel h = hud();
    EXPECT_TRUE(h.timeVisible);
    EXPECT_DOUBLE_EQ(h.timeLeft, 42.75);
    EXPECT_EQ(h.timeText, "Time left 43 s");

    // Past the end of the turn the difference would be -15, and both the number and the text must
    // stop at zero.
    match.timer = 75.0;
    h = hud();
    EXPECT_DOUBLE_EQ(h.timeLeft, 0.0);
    EXPECT_EQ(h.timeText, "Time left 0 s");

    // Back inside the turn, so that it is the launch and not an expired clock that hides the time.
    // A shell that is only charging leaves it visible.
    match.timer = 10.0;
    giveShell(0.5, false);
    EXPECT_TRUE(hud().timeVisible) << "charging";
    match.launchShell();
    EXPECT_FALSE(hud().timeVisible) << "flying";
}

TEST_F(HudModelTest, WarnsWhileTheActiveTankIsUnderWater)
{
    // The tank's origin is 0.2 below the surface, a depth that costs 1.00 health per second. The
    // number is positive, and the minus sign belongs to the text only.
    placeTank(0, glm::vec3(-3.0f, 0.0f, WaterLevel - 0.2f));
    const HudModel h = hud();
    EXPECT_TRUE(h.drowning);
    EXPECT_NEAR(h.drowningRate, 1.0f, 1e-5f);
    EXPECT_EQ(h.drowningText, "Sinking! -1.00 health/s");
}

TEST_F(HudModelTest, TheWarnedRateIsWhatTheMatchTakes)
{
    placeTank(0, glm::vec3(-3.0f, 0.0f, WaterLevel - 0.3f));
    // The rate is read before the update, from the same position the match is about to charge for.
    // The tank starts at health 1.0, so what is missing afterwards is one step's loss, rate times
    // 0.1.
    const float rate = hud().drowningRate;
    const double dt = 0.1;
    match.update(dt);
    EXPECT_NEAR(1.0 - match.tanks[0]->health, rate * dt, 1e-5);
}

struct DryCase {
    const char* what;
    // An index into match.tanks. Player 1's tank, index 0, is the active one throughout, so only
    // the row with index 1 sinks a tank whose turn it is not.
    unsigned sinking;  // which tank is placed under water
    glm::vec3 at;      // where
    bool withShell;
    bool decided;
};

TEST_F(HudModelTest, GivesNoWarningWhenTheActiveTankIsNotDraining)
{
    // Each row breaks one condition of the warning. The surface itself counts as dry, and at x =
    // 40 there is no water to sink in although the tank is lower than the water level. The last
    // two rows put the tank 0.5 deep, where it would drain if there were no shell and no decision.
    const DryCase cases[] = {
        {"above the water", 0, {-3.0f, 0.0f, WaterLevel + 0.1f}, false, false},
        {"exactly at the surface", 0, {-3.0f, 0.0f, WaterLevel}, false, false},
        {"beyond the water grid", 0, {40.0f, 0.0f, 0.0f}, false, false},
        {"the other tank sinks", 1, {3.0f, 0.0f, 0.0f}, false, false},
        {"charging a shot", 0, {-3.0f, 0.0f, 0.0f}, true, false},
        {"the match is decided", 0, {-3.0f, 0.0f, 0.0f}, false, true},
    };
    for (const DryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one match, so both tanks, the shell and the decision are put back each
        // time. Otherwise a tank sunk by one row would still be under water in the next.
        placeTank(0, glm::vec3(-3.0f, 0.0f, 1.0f));
        placeTank(1, glm::vec3(3.0f, 0.0f, 1.0f));
        placeTank(c.sinking, c.at);
        match.removeShell();
        if (c.withShell)
            giveShell(0.5, false);
        match.gameOver = c.decided;
        const HudModel h = hud();
        EXPECT_FALSE(h.drowning);
        EXPECT_EQ(h.drowningText, "");
    }
}

TEST_F(HudModelTest, NoWaterNoWarning)
{
    // Deep enough to drown in the fixture's water, so the missing warning is due to the null water
    // passed below.
    placeTank(0, glm::vec3(-3.0f, 0.0f, -2.0f));
    EXPECT_FALSE(buildHudModel(match, nullptr, view, projection, Width, Height).drowning);
}

struct PixelCase {
    glm::vec3 tank;
    int width;
    int height;
    glm::vec2 pixel;
};

TEST_F(HudModelTest, ProjectsATankInFrontToItsPixel)
{
    // The marker point sits MarkerLift above the origin: a tank at the origin
    // is seen dead centre, 10 units ahead. One unit aside moves it by
    // 1 / (10 tan 30 * 4/3) of the half-width, one unit up by 1 / (10 tan 30)
    // of the half-height.
    const float across = 1.0f / (10.0f * std::tan(glm::radians(30.0f)) * 4.0f / 3.0f);
    const float up = 1.0f / (10.0f * std::tan(glm::radians(30.0f)));
    const PixelCase cases[] = {
        {{0.0f, 0.0f, 0.0f}, 800, 600, {400.0f, 300.0f}},
        {{1.0f, 0.0f, 0.0f}, 800, 600, {400.0f + across * 400.0f, 300.0f}},
        {{0.0f, 0.0f, 1.0f}, 800, 600, {400.0f, 300.0f - up * 300.0f}},
        {{1.0f, 0.0f, 0.0f}, 1600, 1200, {800.0f + across * 800.0f, 600.0f}},
    };
    for (const PixelCase& c : cases) {
        placeTank(1, c.tank);
        const HudModel h = hud(c.width, c.height);
        ASSERT_TRUE(h.tanks[1].onScreen);
        EXPECT_NEAR(h.tanks[1].screen.x, c.pixel.x, 0.01f);
        EXPECT_NEAR(h.tanks[1].screen.y, c.pixel.y, 0.01f);
    }
}

TEST_F(HudModelTest, HidesATankBehindTheCamera)
{
    // The camera is at y = -10 looking towards +y, so this tank is 10 units behind it. Dividing by
    // its negative depth would still give a pixel, a mirrored one, so it has to be refused before
    // that.
    placeTank(0, glm::vec3(0.0f, -20.0f, 0.0f));
    const HudModel h = hud();
    EXPECT_FALSE(h.tanks[0].onScreen);
    EXPECT_FALSE(h.markerVisible) << "the active tank is behind";
    EXPECT_TRUE(h.tanks[1].onScreen);
}

TEST_F(HudModelTest, HidesATankWhoseHeightIsNotFinite)
{
    // An infinite height gives no usable pixel, and the tank must be reported as hidden instead of
    // passing that value on to the drawing.
    placeTank(1, glm::vec3(3.0f, 0.0f, std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(hud().tanks[1].onScreen);
}

TEST_F(HudModelTest, MarksTheActiveTankAndKeepsTheMarkerOnScreen)
{
    match.current = 1;
    placeTank(1, glm::vec3(0.0f, 0.0f, 0.0f));
    HudModel h = hud();
    ASSERT_TRUE(h.markerVisible);
    EXPECT_NEAR(h.marker.x, 400.0f, 0.01f);
    EXPECT_NEAR(h.marker.y, 300.0f, 0.01f);

    // Far off to the right and below the picture, but still ahead.
    placeTank(1, glm::vec3(30.0f, 0.0f, -30.0f));
    h = hud();
    ASSERT_TRUE(h.tanks[1].onScreen);
    EXPECT_GT(h.tanks[1].screen.x, float(Width));
    EXPECT_GT(h.tanks[1].screen.y, float(Height));
    ASSERT_TRUE(h.markerVisible);
    EXPECT_FLOAT_EQ(h.marker.x, float(Width) - MarkerMargin);
    EXPECT_FLOAT_EQ(h.marker.y, float(Height) - MarkerMargin);
}

TEST(ProjectToPixel, LeavesThePixelAloneForAPointBehind)
{
    const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.01f, 20.0f);
    // An arbitrary value no result here would give, so any write by a refused call shows. The
    // point on the eye has depth zero and must be refused before the division.
    glm::vec2 pixel(-7.0f);
    EXPECT_FALSE(projectToPixel(glm::vec3(0.0f, -1.0f, 0.0f), view, projection, 100, 100, pixel));
    EXPECT_FALSE(projectToPixel(glm::vec3(0.0f, 0.0f, 0.0f), view, projection, 100, 100, pixel)) << "on the eye";
    EXPECT_EQ(pixel, glm::vec2(-7.0f));
    EXPECT_TRUE(projectToPixel(glm::vec3(0.0f, 1.0f, 0.0f), view, projection, 100, 100, pixel));
    EXPECT_NEAR(pixel.x, 50.0f, 1e-4f);
    EXPECT_NEAR(pixel.y, 50.0f, 1e-4f);
}

TEST_F(HudModelTest, ShowsTheDamageOverEachTankInSightWithAMinusSign)
{
    struct Case {
        const char* what;
        std::vector<MatchEvent> events;
        glm::vec3 secondTank;
        std::vector<std::string> texts; // in the order of the events
        std::vector<unsigned> over;     // the tank each one stands over
    };
    // Not the ASCII hyphen but a sign of several bytes, so a text built with a plain "-" would not
    // match.
    const std::string minus = "\xE2\x88\x92";
    // The figures keep the order of the events, not of the tanks: in the third row tank 1 comes
    // first. A figure for a tank out of sight is left out without a gap, and an event naming tank
    // 5 of a match with two must be passed over, not used as an index.
    const Case cases[] = {
        {"no damage", {}, {3.0f, 0.0f, 1.0f}, {}, {}},
        {"one tank", {damageEvent(1, 0.42)}, {3.0f, 0.0f, 1.0f}, {minus + "0.42"}, {1}},
        {"both tanks, rounded to two places", {damageEvent(1, 1.0), damageEvent(0, 0.3049)}, {3.0f, 0.0f, 1.0f},
         {minus + "1.00", minus + "0.30"}, {1, 0}},
        {"a tank behind the camera shows none", {damageEvent(1, 0.5), damageEvent(0, 0.25)}, {3.0f, -20.0f, 1.0f},
         {minus + "0.25"}, {0}},
        {"a tank the match does not have", {damageEvent(5, 0.5)}, {3.0f, 0.0f, 1.0f}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        placeTank(1, c.secondTank);
        // New for each row, so no figure from the row before is still showing. Following with 0.0
        // seconds leaves the age at exactly zero.
        DamageNumbers numbers;
        numbers.follow(c.events, 0.0);
        HudFeeds feeds;
        feeds.damage = &numbers;
        const HudModel h = hud(Width, Height, feeds);
        // An assertion rather than an expectation, because the loop below indexes h.damage by the
        // expected count.
        ASSERT_EQ(h.damage.size(), c.texts.size());
        for (std::size_t k = 0; k < c.texts.size(); ++k) {
            EXPECT_EQ(h.damage[k].text, c.texts[k]);
            EXPECT_EQ(h.damage[k].screen, h.tanks[c.over[k]].screen);
            EXPECT_EQ(h.damage[k].age, 0.0f);
        }
    }
    EXPECT_TRUE(hud().damage.empty()) << "without figures to show";
}

TEST_F(HudModelTest, TheDamageAgesOverItsShowingTime)
{
    DamageNumbers numbers;
    numbers.follow({damageEvent(0, 0.5)}, 0.0);
    HudFeeds feeds;
    feeds.damage = &numbers;
    // The age is the fraction of the showing time that has passed: 0.75 seconds giving 0.5 means
    // 1.5 seconds in all, and 0.6 more makes 1.35 / 1.5 = 0.9. The feeds hold a pointer, so the
    // next snapshot sees the new age.
    numbers.follow({}, 0.75);
    ASSERT_EQ(hud(Width, Height, feeds).damage.size(), 1u);
    EXPECT_FLOAT_EQ(hud(Width, Height, feeds).damage[0].age, 0.5f);
    numbers.follow({}, 0.6);
    EXPECT_NEAR(hud(Width, Height, feeds).damage[0].age, 0.9f, 1e-6f);
}

TEST_F(HudModelTest, CarriesTheKeysCardWhileItShows)
{
    KeysCard card;
    HudFeeds feeds;
    feeds.keys = &card;
    // A new card shows from the start without any update. One key of play and one update put it
    // away, and the overlay then gets an empty list rather than a flag.
    HudModel h = hud(Width, Height, feeds);
    ASSERT_EQ(h.keys.size(), keysCardLines().size());
    EXPECT_EQ(h.keys.front().keys, keysCardLines().front().keys);
    EXPECT_EQ(h.keys.back().action, keysCardLines().back().action);

    input.press(GLFW_KEY_W);
    card.update(input);
    EXPECT_TRUE(hud(Width, Height, feeds).keys.empty());
    EXPECT_TRUE(hud().keys.empty()) << "no card given";
}

struct ArrowCase {
    const char* what;
    glm::vec3 shell;
    glm::vec2 at;        // expected place, pixels
    glm::vec2 direction; // expected, unit length
};

// The fixture's camera stands at (0, -10, 1) looking along +y with a 60
// degree vertical field; x grows to the right of the picture, z upwards.
TEST_F(HudModelTest, PointsAnArrowFromTheEdgeAtAShellOutOfSight)
{
    const float right = Width - ArrowMargin;
    const float bottom = Height - ArrowMargin;
    const float diagonal = std::sqrt(0.5f);
    // A point behind the camera must keep its true side, although the perspective division would
    // mirror it. Straight behind there is no side to choose, and the arrow points down. In the
    // last row the ray leaves the centre at 45 degrees and meets the top margin after 300 -
    // ArrowMargin pixels up, so it has gone equally far right.
    const ArrowCase cases[] = {
        {"far to the right, level with the eye", {50.0f, 0.0f, 1.0f}, {right, 300.0f}, {1.0f, 0.0f}},
        {"far to the left", {-50.0f, 0.0f, 1.0f}, {ArrowMargin, 300.0f}, {-1.0f, 0.0f}},
        {"high above", {0.0f, 0.0f, 40.0f}, {400.0f, ArrowMargin}, {0.0f, -1.0f}},
        {"far below", {0.0f, 0.0f, -40.0f}, {400.0f, bottom}, {0.0f, 1.0f}},
        {"behind the camera and to its right", {5.0f, -20.0f, 1.0f}, {right, 300.0f}, {1.0f, 0.0f}},
        {"behind the camera and above", {0.0f, -20.0f, 8.0f}, {400.0f, ArrowMargin}, {0.0f, -1.0f}},
        {"straight behind the camera", {0.0f, -20.0f, 1.0f}, {400.0f, bottom}, {0.0f, 1.0f}},
        // As far right as up, the picture 4:3 wide: as many pixels right as
        // up, and the ray leaves through the top edge, the nearer one.
        {"up and to the right", {20.0f, 0.0f, 1.0f + 20.0f}, {400.0f + (300.0f - ArrowMargin), ArrowMargin},
         {diagonal, -diagonal}},
    };
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(c.what);
        flyShellAt(c.shell);
        const HudModel h = hud();
        ASSERT_TRUE(h.arrowVisible);
        EXPECT_NEAR(h.arrow.x, c.at.x, 0.5f);
        EXPECT_NEAR(h.arrow.y, c.at.y, 0.5f);
        EXPECT_NEAR(h.arrowDirection.x, c.direction.x, 1e-3f);
        EXPECT_NEAR(h.arrowDirection.y, c.direction.y, 1e-3f);
    }
}

TEST_F(HudModelTest, ShowsNoArrowWhileTheShellIsInSightOrNotFlying)
{
    struct Case {
        const char* what;
        bool launched;
        glm::vec3 shell;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The second point is 5.5 to the right at 10 ahead, about pixel 686 of 800, and needs no
    // arrow. The third would need one but has not been launched, and from a position that is not a
    // number no direction can be worked out.
    const Case cases[] = {
        {"in the middle of the picture", true, {0.0f, 0.0f, 1.0f}},
        {"just inside the right edge", true, {5.5f, 0.0f, 1.0f}},
        {"being charged, out of sight", false, {50.0f, 0.0f, 1.0f}},
        {"lost its way", true, {nan, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        flyShellAt(c.shell, c.launched);
        EXPECT_FALSE(hud().arrowVisible);
    }
    match.removeShell();
    EXPECT_FALSE(hud().arrowVisible) << "no shell";
}

TEST(EdgeArrow, StaysInTheMiddleOfATinyFramebufferAndLeavesItsOutputsAloneForAPointInSight)
{
    const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.01f, 20.0f);
    glm::vec2 at(-7.0f);
    glm::vec2 direction(-7.0f);
    EXPECT_FALSE(edgeArrow(glm::vec3(0.0f, 5.0f, 0.0f), view, projection, 100, 100, at, direction));
    EXPECT_EQ(at, glm::vec2(-7.0f));
    EXPECT_EQ(direction, glm::vec2(-7.0f));
    // The point is far to the right of a picture only 40 pixels wide, where the margins from both
    // sides meet. The place falls back to the centre, but the direction still has to be right.
    ASSERT_TRUE(edgeArrow(glm::vec3(30.0f, 5.0f, 0.0f), view, projection, 40, 40, at, direction));
    EXPECT_EQ(at, glm::vec2(20.0f, 20.0f)) << "no room between the margins";
    EXPECT_NEAR(direction.x, 1.0f, 1e-6f);
}

} // namespace

