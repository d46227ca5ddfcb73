// The game's frame over the real World, watched through the scene's probe:
// its steps in the order of the game loop, the shadow pass inside the sun's
// render with every object's depth draw between the map's clear and its
// mip-maps, then the lit draws in list order (the world, the sky, the strike
// effects), flying shells last; the world's sounds, updated by the frame;
// and the frame's own GL error check.
#include "FrameLog.h"

#include "app/Overlay.h"
#include "fx/GameSounds.h"
#include "game/Match.h"
#include "game/Tank.h"
#include "game/Terrain.h"
#include "support/LiveWorld.h"
#include "scene/Camera.h"
#include "scene/Keys.h"
#include "scene/Scene.h"
#include "scene/Sun.h"
#include "scene/WheelTrack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double Dt = 1.0 / 30.0;

// What a drawn frame logs when the scene lists `objects` (the sun first):
// the sun's render holds the shadow pass over every object, the others'
// renders are the lit pass.
std::vector<std::string> drawnFrame(const std::vector<std::string>& objects)
{
    std::vector<std::string> lines = {"clear",    "display-options", "computer", "match",       "effects",
                                      "feedback", "scene-update",    "sound",    "scene-render"};
    lines.push_back("  render " + objects.front());
    lines.push_back("    map-clear");
    for (const std::string& object : objects)
        lines.push_back("    depth " + object);
    lines.push_back("    map-mipmaps");
    for (std::size_t k = 1; k < objects.size(); ++k)
        lines.push_back("  render " + objects[k]);
    lines.push_back("overlay");
    lines.push_back("gl-error");
    return lines;
}

const std::vector<std::string> StartObjects = {"sun",         "camera", "ground",  "first-tank", "second-tank",
                                               "track-marks", "water",  "sky",     "effects",    "shot-trails"};

struct Case {
    const char* what;
    std::function<void(LiveWorld&)> before; // frames played before the one logged
    bool draw;
    std::vector<std::string> expected;
};

TEST(GameFrame, RunsItsStepsAndPassesInTheGameOrder)
{
    std::vector<std::string> withShell = StartObjects;
    withShell.push_back("shell");
    const Case cases[] = {
        {"the first frame", [](LiveWorld&) {}, true, drawnFrame(StartObjects)},
        {"a frame that does not draw", [](LiveWorld&) {}, false,
         {"display-options", "computer", "match", "effects", "feedback", "scene-update", "sound", "gl-error"}},
        {"a shell in flight",
         [](LiveWorld& w) {
             w.frames(10, Dt, {GLFW_KEY_SPACE}); // the shell is made and charged
             w.frames(1, Dt);                    // released: it joins the scene
         },
         true, drawnFrame(withShell)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveWorld w;
        c.before(w);
        FrameLog log([&](const SceneObject* object) { return std::string(w.world.objectName(object)); });
        w.world.scene().probe = &log;
        w.frame(Dt, c.draw);
        w.world.scene().probe = nullptr;
        EXPECT_EQ(log.lines, c.expected);
        EXPECT_TRUE(log.open.empty());
        EXPECT_EQ(w.firstGlError, 0u);
    }
}

// The frame's sound step hears the world's keys, and the world's overlay
// shows the sounds' "Sound off" mark: M held past its half-second cooldown
// mutes, held as long again unmutes.
TEST(GameFrame, PlaysTheWorldsSoundsWhoseMuteTheOverlayShows)
{
    constexpr int PastCooldown = 20; // frames of Dt: more than 0.5 s, less than 1 s
    LiveWorld w;
    w.frames(1, Dt);
    const std::size_t unmarked = w.world.overlay().vertexCount();

    testing::internal::CaptureStdout();
    w.frames(PastCooldown, Dt, {GLFW_KEY_M});
    const bool mutedByM = w.world.sounds().muted();
    w.frames(1, Dt);
    const std::size_t marked = w.world.overlay().vertexCount();
    w.frames(PastCooldown, Dt, {GLFW_KEY_M});
    w.frames(1, Dt);
    const std::size_t unmarkedAgain = w.world.overlay().vertexCount();
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(mutedByM);
    EXPECT_FALSE(w.world.sounds().muted());
    EXPECT_EQ(printed, "Sound turned off\nSound turned on\n");
    EXPECT_GT(marked, unmarked) << "the mark adds its glyphs";
    EXPECT_LT(unmarkedAgain, marked);
    EXPECT_EQ(w.firstGlError, 0u);
}

TEST(GameFrame, ReportsOnePendingGlErrorAndGoesOn)
{
    LiveWorld w;
    glEnable(GL_NEVER); // not a capability: GL_INVALID_ENUM waits for the frame's check
    testing::internal::CaptureStderr();
    const GLenum first = w.body->run(Dt);
    const GLenum second = w.body->run(Dt);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, static_cast<GLenum>(GL_INVALID_ENUM));
    EXPECT_EQ(second, static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(printed, "OpenGL Error: Unknown error\n");
}

} // namespace
