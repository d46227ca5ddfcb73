// The rules' steps of a frame on a world built without GL: the computer, the
// match, the scene, in that order, and a replaced match step in place of the
// rules.
#include "support/GameWorld.h"

#include "game/ComputerControl.h"
#include "game/RulesFrame.h"
#include "game/TurnInput.h"
#include "scene/RenderProbe.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The names of the steps begun, in order; an end names the step it closes.
struct StepLog : RenderProbe {
    void begin(const char* part, const SceneObject*) override { lines.push_back(part); }
    void end(const char* part, const SceneObject*) override { lines.push_back(std::string("/") + part); }
    std::vector<std::string> lines;
};

// Dry ground at 0.5, the water below it, two tanks apart, the match started.
void twoTanks(GameWorld& w)
{
    w.setGround(makeFlatTerrain(&w.scene, 100, 60, 0.5f));
    w.setWater(makeFlatTerrain(&w.scene, 100, 60, 0.0f));
    w.addTank({-3.0f, 0.0f, 0.5f}, 180.0f);
    w.addTank({3.0f, 0.0f, 0.5f});
    w.startMatch();
}

} // namespace

TEST(RulesFrameSteps, TakesTheComputerThenTheMatchThenTheScene)
{
    struct Case {
        const char* name;
        bool computer;
        std::vector<std::string> steps;
    };
    const std::vector<Case> cases = {
        {"no computer", false, {"match", "/match", "scene-update", "/scene-update"}},
        {"computer", true, {"computer", "/computer", "match", "/match", "scene-update", "/scene-update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameWorld w;
        twoTanks(w);
        TurnInput input(&w.input);
        input.follow(w.match.get());
        std::ostringstream lines;
        ComputerControl computer(*w.match, *w.ground, w.water.get(), input, lines);
        RulesFrame frame(w.scene, *w.match, c.computer ? &computer : nullptr);
        StepLog log;
        w.scene.probe = &log;
        const double before = w.match->timer;
        frame.run(0.02);
        w.scene.probe = nullptr;
        EXPECT_EQ(log.lines, c.steps);
        EXPECT_NEAR(w.match->timer - before, 0.02, 1e-12); // the rules ran once, with the frame's step
    }
}

TEST(RulesFrameSteps, AReplacedMatchStepStandsInForTheRulesUntilCleared)
{
    GameWorld w;
    twoTanks(w);
    RulesFrame frame(w.scene, *w.match);
    std::vector<double> steps;
    frame.replaceMatchStep([&](double dt) { steps.push_back(dt); });
    const double before = w.match->timer;
    frame.run(0.03);
    frame.run(0.05);
    EXPECT_EQ(steps, (std::vector<double>{0.03, 0.05}));
    EXPECT_EQ(w.match->timer, before); // the rules stood still

    frame.replaceMatchStep(nullptr);
    frame.run(0.04);
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_NEAR(w.match->timer - before, 0.04, 1e-12);
}
