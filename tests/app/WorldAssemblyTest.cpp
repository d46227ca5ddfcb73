// World assembly step by step, watched through its observer: the steps come
// in the game's order, each in a before/after pair, and each fills the
// holders it is named for and no other. The world opens the audio device and
// closes it when it is released.
#include "app/AssemblyObserver.h"
#include "app/World.h"
#include "audio/GameSounds.h"
#include "fx/EffectLayer.h"
#include "fx/Sky.h"
#include "game/TurnInput.h"
#include "scene/Scene.h"
#include "support/GlContext.h"
#include "support/ScriptedInput.h"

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

// The world's holders that are filled now.
std::set<std::string> filled(const World& w)
{
    std::set<std::string> names;
    const std::pair<bool, const char*> holders[] = {
        {w.scene != nullptr, "scene"},
        {w.shadowProgram != nullptr, "shadow program"},
        {w.genericProgram != nullptr, "generic program"},
        {w.particleProgram != nullptr, "particle program"},
        {w.trailProgram != nullptr, "trail program"},
        {w.bulletMesh != nullptr, "bullet mesh"},
        {w.groundMesh != nullptr, "ground mesh"},
        {w.waterMesh != nullptr, "water mesh"},
        {w.ground != nullptr, "ground"},
        {w.water != nullptr, "water"},
        {w.firstTank != nullptr, "first tank"},
        {w.secondTank != nullptr, "second tank"},
        {w.camera != nullptr, "camera"},
        {w.sun != nullptr, "sun"},
        {w.wheelTrack != nullptr, "wheel track"},
        {w.shotTrail != nullptr, "shot trail"},
        {w.sky != nullptr, "sky"},
        {w.effects != nullptr, "strike effects"},
        {w.match != nullptr, "match"},
        {w.sounds != nullptr, "sounds"},
        {w.turnInput != nullptr, "turn input"},
        {w.computer != nullptr, "computer"},
        {w.scene != nullptr && w.scene->sun != nullptr && w.scene->objectCount() > 0, "scene links"},
        {w.displayOptions != nullptr, "display options"},
        {w.damageNumbers != nullptr, "damage numbers"},
        {w.keysCard != nullptr, "keys card"},
        {w.overlay != nullptr, "overlay"},
    };
    for (const auto& [isFilled, name] : holders)
        if (isFilled)
            names.insert(name);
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
        texturesBefore = world.textureList.size();
        modelMeshesBefore = world.modelMeshes.size();
    }

    void afterStep(const char* step) override
    {
        std::string added;
        auto add = [&](const std::string& name) { added += (added.empty() ? "" : ", ") + name; };
        for (const std::string& name : filled(world))
            if (holdersBefore.count(name) == 0)
                add(name);
        if (world.textureList.size() > texturesBefore)
            add("textures");
        if (world.modelMeshes.size() > modelMeshesBefore)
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
    // What each step fills (holder names in alphabetical order), in order.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"scene", "scene"},
        {"shader-programs", "generic program, particle program, shadow program, trail program"},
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
        {"import-body", "first tank, second tank, model meshes"},
        {"camera", "camera"},
        {"shadow-map", "sun"},
        {"track-mark-pool", "wheel track"},
        {"shot-trails", "shot trail"},
        {"sky", "sky"},
        {"strike-effects", "strike effects"},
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
    EXPECT_EQ(world.textureList.size(), 2u);
    EXPECT_EQ(world.scene->input, static_cast<Input*>(world.turnInput.get())) << "the rules read the seam";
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
    EXPECT_EQ(world.sounds, nullptr);
    EXPECT_EQ(alcGetCurrentContext(), nullptr) << "released with the world";
    EXPECT_EQ(takeGlError(), 0u);
}

} // namespace
