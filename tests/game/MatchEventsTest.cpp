// What the match reports about each update: every event of every frame, in
// order, for scripted matches (frames that report nothing are checked too).
#include "support/MatchScript.h"

#include "game/Bullet.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using Kind = MatchEvent::Kind;


const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Launch: return "Launch";
    case Kind::Strike: return "Strike";
    case Kind::Damage: return "Damage";
    case Kind::Destroyed: return "Destroyed";
    case Kind::TurnPassed: return "TurnPassed";
    case Kind::Decided: return "Decided";
    }
    return "?";
}

// One expected event: the frame it belongs to (from 1), its kind and tank,
// the damage amount (Damage only), the water flag (Strike only) and, when
// `where` is set, its position.
struct Expected {
    int frame;
    Kind kind;
    unsigned tank;
    double amount = 0.0;
    bool underWater = false;
    std::function<glm::vec3(const GameWorld&)> where = nullptr;
};

struct Scenario {
    const char* name;
    std::function<void(GameWorld&)> build; // map and tanks; the first tank starts
    std::vector<ScriptStep> script;
    std::vector<Expected> events;
};

struct Seen {
    int frame;
    MatchEvent event;
};

std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << "frame " << s.frame << ": " << kindName(s.event.kind) << " tank " << s.event.tank << " amount "
               << s.event.amount << (s.event.underWater ? " under water" : "");
}

glm::vec3 originOf(const GameWorld& w, unsigned k) { return w.tanks[k]->origin(); }

// Ground 5 above tanks standing at z 0 to 0.5: a shell is below it already
// at the muzzle and strikes in the frame it is launched.
void buried(GameWorld& w) { flatMap(w, 5.0f, -1.0f); }

const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> table = {
        {"Enter passes the turn: one TurnPassed naming the new tank, nothing before",
         [](GameWorld& w) {
             flatMap(w, 0.5f, 0.0f);
             w.addTank({-3.0f, 0.0f, 0.5f});
             w.addTank({3.0f, 0.0f, 0.5f});
         },
         {{Enter, 9, 0.125}, {None, 3, 0.125}},
         {{9, Kind::TurnPassed, 1, 0.0, false, [](const GameWorld& w) { return originOf(w, 1); }}}},
        {"a launch that strikes at once: launch, strike, damage within 1 unit, destruction, then the turn",
         [](GameWorld& w) {
             buried(w);
             const glm::vec3 blast = muzzleOf(*w.addTank({0.0f, 0.0f, 0.5f}));
             w.addTank(blast + glm::vec3(0.6f, 0.0f, 0.0f));
             w.addTank(blast + glm::vec3(1.0f, 0.0f, 0.0f)); // just outside
             w.addTank(blast);
         },
         {{Space, 2, 0.1}, {None, 2, 0.1}},
         {{3, Kind::Launch, 0, 0.0, false, [](const GameWorld& w) { return muzzleOf(*w.tanks[0]); }},
          {3, Kind::Strike, 0, 0.0, false, [](const GameWorld& w) { return muzzleOf(*w.tanks[0]); }},
          {3, Kind::Damage, 1, 0.4, false, [](const GameWorld& w) { return originOf(w, 1); }},
          {3, Kind::Damage, 3, 1.0, false, [](const GameWorld& w) { return originOf(w, 3); }},
          {3, Kind::Destroyed, 3, 0.0, false, [](const GameWorld& w) { return originOf(w, 3); }},
          {4, Kind::TurnPassed, 1}}},
        {"a wreck hit again is damaged but not destroyed again",
         [](GameWorld& w) {
             buried(w);
             const glm::vec3 blast = muzzleOf(*w.addTank({0.0f, 0.0f, 0.5f}));
             w.addTank(blast)->health = 0.0;
             w.addTank({3.0f, 0.0f, 0.5f});
         },
         {{Space, 2, 0.1}, {None, 2, 0.1}},
         {{3, Kind::Launch, 0}, {3, Kind::Strike, 0}, {3, Kind::Damage, 1, 1.0}, {4, Kind::TurnPassed, 2}}},
        {"a shell that flies reports its launch and, frames later, its strike where it came down",
         [](GameWorld& w) {
             w.setGround(makeFlatTerrain(&w.scene, 40, 40, 0.5f)); // x from -2 to 1.9
             w.setWater(makeFlatTerrain(&w.scene, 40, 40, 0.0f));
             w.addTank({0.0f, 0.0f, 0.5f}); // the shell flies towards -x and leaves the grid
             w.addTank({3.0f, 0.0f, 0.5f});
         },
         {{Space, 8, 0.125}, {None, 5, 0.125}},
         {{9, Kind::Launch, 0, 0.0, false, [](const GameWorld& w) { return muzzleOf(*w.tanks[0]); }},
          {12, Kind::Strike, 0, 0.0, false, [](const GameWorld& w) { return w.lastShellPosition; }},
          {13, Kind::TurnPassed, 1}}},
        {"drowning: destroyed and decided in the frame health reaches 0; a decision is reported once",
         [](GameWorld& w) {
             flatMap(w, 0.0f, 0.2f); // 0.2 under water: 1 health per second
             w.addTank({-3.0f, 0.0f, 0.0f});
             w.addTank({3.0f, 0.0f, 0.0f});
         },
         // The decided match stands: the survivor, in the water too, does not
         // drown in the frames after the decision, and nothing more is reported.
         {{None, 20, 0.125}},
         {{8, Kind::Destroyed, 0, 0.0, false, [](const GameWorld& w) { return originOf(w, 0); }},
          {8, Kind::Decided, 1}}},
        {"driving off the ground: destroyed, then decided for the other tank",
         [](GameWorld& w) {
             w.setGround(makeFlatTerrain(&w.scene, 8, 8, 0.5f)); // x from -0.4 to 0.3
             w.setWater(makeFlatTerrain(&w.scene, 8, 8, 0.0f));
             w.addTank({-0.35f, 0.0f, 0.5f});
             w.addTank({3.0f, 0.0f, 0.5f});
         },
         {{{GLFW_KEY_W}, 1, 0.1}, {None, 2, 0.1}},
         {{2, Kind::Destroyed, 0}, {2, Kind::Decided, 1}}},
        {"everyone destroyed by one shell: both destroyed, decided without a turn",
         [](GameWorld& w) {
             buried(w);
             w.addTank({0.0f, 0.0f, 0.0f});
             auto shooter = w.addTank({0.0f, 0.0f, 0.0f});
             shooter->gun->model = glm::translate(glm::mat4(1.0f), glm::vec3(1.7f, -0.9f, 0.0f));
         },
         {{Enter, 3, 0.5}, {Space, 2, 0.1}, {None, 2, 0.1}},
         {{3, Kind::TurnPassed, 1},
          {6, Kind::Launch, 1},
          {6, Kind::Strike, 1},
          {6, Kind::Damage, 0, 1.0},
          {6, Kind::Destroyed, 0},
          {6, Kind::Damage, 1, 1.0},
          {6, Kind::Destroyed, 1},
          {7, Kind::Decided, 1}}},
    };
    return table;
}

std::vector<Seen> play(GameWorld& w, const std::vector<ScriptStep>& script)
{
    std::vector<Seen> seen;
    for (const ScriptStep& step : script)
        for (int i = 0; i < step.frames; ++i) {
            w.frames(1, step.dt, step.keys);
            for (const MatchEvent& e : w.match->events)
                seen.push_back({w.frameCount, e});
        }
    return seen;
}

} // namespace

TEST(MatchEvents, EveryFrameReportsExactlyWhatHappenedInIt)
{
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.name);
        GameWorld w;
        s.build(w);
        w.startMatch();
        const std::vector<Seen> seen = play(w, s.script);

        ASSERT_EQ(seen.size(), s.events.size()) << testing::PrintToString(seen);
        for (std::size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(testing::PrintToString(seen[i]));
            const Expected& x = s.events[i];
            const MatchEvent& e = seen[i].event;
            EXPECT_EQ(seen[i].frame, x.frame);
            EXPECT_EQ(e.kind, x.kind) << kindName(x.kind);
            EXPECT_EQ(e.tank, x.tank);
            EXPECT_NEAR(e.amount, x.amount, 1e-6);
            EXPECT_EQ(e.underWater, x.underWater);
            if (x.where) {
                const glm::vec3 p = x.where(w);
                EXPECT_NEAR(e.position.x, p.x, 1e-5f);
                EXPECT_NEAR(e.position.y, p.y, 1e-5f);
                EXPECT_NEAR(e.position.z, p.z, 1e-5f);
            }
        }
    }
}

// The strike's water flag compares the ground with the water surface under
// the strike point: a shell released without power comes down at the muzzle.
TEST(MatchEvents, AStrikeIsUnderWaterWhereTheGroundLiesBelowTheSurface)
{
    struct Case {
        const char* name;
        float ground;
        float water;
        unsigned waterColumns; // the water grid's size; a small one ends before the muzzle
        bool underWater;
    };
    const Case cases[] = {
        {"ground below the surface", 0.0f, 0.2f, FlatMapColumns, true},
        {"ground above the surface", 0.3f, 0.2f, FlatMapColumns, false},
        {"ground exactly at the surface", 0.2f, 0.2f, FlatMapColumns, false},
        {"no water grid under the strike", 0.0f, 0.2f, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameWorld w;
        w.setGround(makeFlatTerrain(&w.scene, FlatMapColumns, FlatMapRows, c.ground));
        w.setWater(makeFlatTerrain(&w.scene, c.waterColumns, c.waterColumns, c.water));
        w.addTank({3.0f, 0.0f, 0.5f}); // muzzle at x = 1.3, outside a 10 x 10 water grid
        w.addTank({-3.0f, 0.0f, 0.5f});
        w.startMatch();
        const std::vector<Seen> seen = play(w, {{Space, 1, 0.1}, {None, 1, 0.1}});
        ASSERT_EQ(seen.size(), 2u) << testing::PrintToString(seen);
        EXPECT_EQ(seen[1].event.kind, Kind::Strike);
        EXPECT_EQ(seen[1].event.underWater, c.underWater);
    }
}

TEST(MatchEvents, AMatchWithoutTanksReportsNothingAndForgetsTheLastUpdate)
{
    GameWorld w;
    flatMap(w, 0.5f, 0.0f);
    Match match(&w.scene, nullptr, nullptr);
    match.events.push_back(MatchEvent{});
    match.update(0.1);
    EXPECT_TRUE(match.events.empty());
}
