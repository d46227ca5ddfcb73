// World assembly step by step, watched through its observer: the steps come
// in the game's order, each in a before/after pair, and each fills the
// holders it is named for and no other. The world opens the audio device and
// closes it when it is released.
#include "app/AssemblyObserver.h"
#include "app/World.h"
#include "fx/EffectLayer.h"
#include "fx/GameSounds.h"
#include "fx/Sky.h"
#include "game/TurnInput.h"
#include "scene/Scene.h"
#include "support/GlContext.h"
#include "tools/scripted/ScriptedInput.h"

#include <AL/alc.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <set>
#include <string>
#include <vector>

namespace {

// OpenAL Soft's device that mixes in real time and plays nowhere, so that
// the world has a device on any machine. Read at the first call into OpenAL.
const bool NullAudioDriver = setenv("ALSOFT_DRIVERS", "null", 1) == 0;

// The world's holders that are filled now, and whether the scene is linked.
std::set<std::string> filled(const World& w)
{
    const std::vector<std::string> holders = w.filledHolders();
    std::set<std::string> names(holders.begin(), holders.end());
    if (names.count("scene") != 0 && w.scene().sun != nullptr && w.scene().objectCount() > 0)
        names.insert("scene links");
    return names;
}

// Writes, for each step, what it filled: the holders that were empty before
// it, and "textures" / "model meshes" when those lists grew.
class Watch : public AssemblyObserver {
public:
    explicit Watch(const World& world)
        : world(world)
    {
    }

    void beforeStep(const char* step) override
    {
        begun.push_back(step);
        holdersBefore = filled(world);
        texturesBefore = world.textureCount();
        modelMeshesBefore = world.modelMeshCount();
    }

    void afterStep(const char* step) override
    {
        std::string added;
        auto add = [&](const std::string& name) { added += (added.empty() ? "" : ", ") + name; };
        for (const std::string& name : filled(world))
            if (holdersBefore.count(name) == 0)
                add(name);
        if (world.textureCount() > texturesBefore)
            add("textures");
        if (world.modelMeshCount() > modelMeshesBefore)
            add("model meshes");
        steps.push_back({step, added});
    }

    std::vector<std::string> begun;
    std::vector<std::pair<std::string, std::string>> steps; // (step, what it filled), as ended

private:
    const World& world;
    std::set<std::string> holdersBefore;
    std::size_t texturesBefore = 0;
    std::size_t modelMeshesBefore = 0;
};

TEST(WorldAssembly, BuildsStepByStepInTheGameOrder)
{
    // What each step fills (holder and object names in alphabetical order), in order.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"scene", "scene"},
        {"shader-programs", "lit programs, particle program, shadow program, trail program"},
        {"sphere-generation", ""},
        {"sun-texture", "textures"},
        {"sphere-upload", "bullet mesh"},
        {"ground-grid", ""},
        {"ground-upload", "ground, ground mesh"},
        {"water-grid", ""},
        {"water-texture", "textures"},
        {"water-upload", "water, water mesh"},
        {"import-gun", "model meshes"},
        {"import-turret", "model meshes"},
        {"import-body", "first-tank, second-tank, model meshes"},
        {"camera", "camera"},
        {"shadow-map", "sun"},
        {"track-mark-pool", "track-marks"},
        {"shot-trails", "shot-trails"},
        {"sky", "sky"},
        {"strike-effects", "effects"},
        {"match", "match"},
        {"sounds", "sounds"},
        {"computer-players", "computer, turn input"},
        {"scene-links", "scene links"},
        {"display-options", "display options"},
        {"overlay", "damage numbers, keys card, overlay"},
    };
    takeGlError();
    ScriptedInput input(800, 600);
    World world;
    Watch watch(world);
    world.build(&input, &watch);
    EXPECT_EQ(watch.steps, expected);
    std::vector<std::string> ended;
    for (const auto& step : watch.steps)
        ended.push_back(step.first);
    EXPECT_EQ(watch.begun, ended) << "every step begun was ended before the next one";
    EXPECT_EQ(world.textureCount(), 2u);
    EXPECT_EQ(world.scene().input, static_cast<Input*>(&world.turnInput())) << "the rules read the seam";
    world.release();
    EXPECT_EQ(takeGlError(), 0u);
}

TEST(WorldAssembly, OpensTheAudioDeviceAndClosesItOnRelease)
{
    ASSERT_TRUE(NullAudioDriver);
    ScriptedInput input(800, 600);
    World world;
    world.build(&input);
    const ALCcontext* context = alcGetCurrentContext();
    ASSERT_NE(context, nullptr) << "the sounds play through a device of their own";
    EXPECT_NE(alcGetContextsDevice(const_cast<ALCcontext*>(context)), nullptr);
    world.release();
    EXPECT_EQ(world.filledHolders(), std::vector<std::string>()) << "every holder emptied";
    EXPECT_EQ(alcGetCurrentContext(), nullptr) << "released with the world";
    EXPECT_EQ(takeGlError(), 0u);
}

} // namespace
