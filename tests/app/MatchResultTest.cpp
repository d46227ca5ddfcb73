// The line the program prints when the match is over, from a real match.
#include "app/MatchResult.h"

#include "game/Match.h"
#include "game/Tank.h"
#include "game/TankAssembly.h"
#include "game/Terrain.h"
#include "scene/Scene.h"
#include "tools/scripted/ScriptedInput.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::shared_ptr<Tank> tankAt(Scene* scene, const glm::vec3& at, double health)
{
    auto tank = assembleTank(scene, TankModel(), nullptr, glm::translate(glm::mat4(1.0f), at));
    tank->health = health;
    return tank;
}

} // namespace

// Two tanks beside low water; the first one's turn runs out, and the match
// is decided (or not) by who is still alive.
TEST(MatchResult, NamesTheWinnerOrTheDrawOnceDecided)
{
    struct Case {
        double first;
        double second;
        const char* line;
    };
    const Case cases[] = {
        {0.0, -0.3, "Draw: no tank survived"},
        {0.4, 0.0, "Winner is: 1"},
        {-1.0, 0.2, "Winner is: 2"},
        {1.0, 1.0, ""}, // both alive: the turn passes, nothing is decided
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "health " << c.first << " and " << c.second);
        ScriptedInput input;
        Scene scene;
        scene.input = &input;
        Terrain water(4, 4, 10.0f, std::vector<float>(16, -5.0f), &scene, nullptr, nullptr, 0);
        scene.water = &water;
        Match match(&scene, nullptr, nullptr);
        match.addTank(tankAt(&scene, {-3.0f, 0.0f, 1.0f}, c.first));
        match.addTank(tankAt(&scene, {3.0f, 0.0f, 1.0f}, c.second));
        match.start();
        EXPECT_EQ(matchResultLine(match), "") << "undecided at the start";

        match.update(Match::TurnSeconds + 0.5);
        EXPECT_EQ(match.gameOver, std::string(c.line) != "");
        EXPECT_EQ(matchResultLine(match), c.line);
    }
}
