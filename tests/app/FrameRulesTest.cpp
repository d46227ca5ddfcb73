// The frame's rules-only form, as the GL-free game tests run it: the Match
// update, then the Scene update, and no step that needs a GL context (this
// process has none).
#include "FrameLog.h"

#include "game/ComputerControl.h"
#include "app/Frame.h"
#include "game/HeightField.h"
#include "game/Match.h"
#include "game/TurnInput.h"
#include "scene/Scene.h"
#include "tools/scripted/ScriptedInput.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// Both passes expect the same two lines: a frame built from only a scene and a match logs no
// clear, render, overlay or error step for `draw` to switch.
TEST(RulesFrame, RunsTheMatchThenTheSceneAndNothingElse)
{
    ScriptedInput input;
    Scene scene;
    scene.input = &input;
    Match match(&scene, nullptr, nullptr);
    Frame frame(scene, match);
    FrameLog log;
    scene.probe = &log;
    for (const bool draw : {true, false}) {
        SCOPED_TRACE(draw ? "draw" : "no draw");
        log.lines.clear();
        EXPECT_EQ(frame.run(0.02, draw), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(log.lines, (std::vector<std::string>{"match", "scene-update"}));
        EXPECT_TRUE(log.open.empty());
    }
    // The log is declared last and so destroyed first. Taking it out here keeps the scene from
    // pointing at a dead probe while the frame, the match and the scene are destroyed.
    scene.probe = nullptr;
}

TEST(RulesFrame, WithTheComputerItsKeysComeFirst)
{
    ScriptedInput window;
    TurnInput input(&window);
    Scene scene;
    scene.input = &input;
    const HeightField ground = HeightField::level(0.5f, 10.0f);
    Match match(&scene, nullptr, nullptr);
    // The input exists before the match does, so the match whose turns it follows is handed over
    // here.
    input.follow(&match);
    std::ostringstream lines;
    ComputerControl computer(match, ground, nullptr, input, lines);
    Frame frame(scene, match, &computer);
    FrameLog log;
    scene.probe = &log;
    EXPECT_EQ(frame.run(0.02), static_cast<GLenum>(GL_NO_ERROR));
    // The computer's step precedes the match's, so the keys it holds can count in the same frame's
    // update.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"computer", "match", "scene-update"}));
    scene.probe = nullptr;
}
