// The game's sounds with no audio device at all: OpenAL Soft is pointed at
// a driver that does not exist. They still load (from the working directory
// tests run in, tests/, so "../sound/" is the repository's folder), say once
// that they play silently, and the M key still answers.
#include "fx/GameSounds.h"
#include "scene/Camera.h"
#include "scene/Keys.h"
#include "support/GameWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// OpenAL Soft reads its driver list once, at the first call into it.
const bool NoDriver = setenv("ALSOFT_DRIVERS", "no-such-backend", 1) == 0;

const char* const SilentLine = "Sound: no audio device, playing silently\n";

} // namespace

TEST(GameSoundsWithoutADevice, LoadPlaySilentlyAndStillAnswerM)
{
    ASSERT_TRUE(NoDriver);
    GameWorld w;
    w.setGround(makeFlatTerrain(&w.scene, 100, 60, 0.5f));
    w.setWater(makeFlatTerrain(&w.scene, 100, 60, 0.0f));
    w.addTank({-3.0f, 0.0f, 0.5f});
    w.addTank({3.0f, 0.0f, 0.5f});
    w.startMatch();
    Camera camera(&w.input);

    testing::internal::CaptureStderr();
    GameSounds sounds(*w.match, camera, w.input);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), SilentLine);

    testing::internal::CaptureStdout();
    w.input.keys = {GLFW_KEY_W, GLFW_KEY_SPACE, GLFW_KEY_M};
    for (int i = 0; i < 20; ++i) {
        w.frames(1, 1.0 / 30.0, w.input.keys);
        sounds.update(1.0 / 30.0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Sound turned off\n");
    EXPECT_TRUE(sounds.muted());
}
