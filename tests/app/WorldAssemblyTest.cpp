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
#include "gfx/Mesh.h"
#include "gfx/ShaderProgram.h"
#include "gfx/Texture.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "scene/Sun.h"
#include "support/GlContext.h"
#include "tools/scripted/ScriptedInput.h"

#include <AL/alc.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <functional>
#include <memory>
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

// What the world's parts hold, seen from outside: every scene object in the
// scene's tree (weakly), and the GL names those objects draw with.
struct Holdings {
    std::vector<std::weak_ptr<SceneObject>> objects;
    std::set<GLuint> programs;
    std::set<GLuint> buffers;
    std::set<GLuint> textures;
    std::set<GLuint> vertexArrays;
    std::set<GLuint> framebuffers;

    explicit Holdings(const World& world)
    {
        const std::function<void(const std::shared_ptr<SceneObject>&)> visit = [&](const auto& object) {
            objects.push_back(object);
            if (object->program != nullptr)
                programs.insert(object->program->id());
            if (object->mesh != nullptr) {
                for (const GLuint buffer : object->mesh->bufferNames())
                    buffers.insert(buffer);
                if (object->mesh->texture() != nullptr)
                    textures.insert(object->mesh->texture()->id());
            }
            if (object->vertexArray() != 0)
                vertexArrays.insert(object->vertexArray());
            for (const auto& child : object->children)
                visit(child);
        };
        for (unsigned i = 0; i < world.scene().objectCount(); ++i)
            visit(world.scene().getObject(i));
        programs.insert(world.litProgram().id());
        textures.insert(world.sun().depthTexture());
        framebuffers.insert(world.sun().framebuffer());
    }

    // "kind name" for each holding still alive.
    std::vector<std::string> alive() const
    {
        std::vector<std::string> found;
        for (const std::weak_ptr<SceneObject>& object : objects)
            if (!object.expired())
                found.push_back("scene object " + std::to_string(&object - objects.data()));
        const std::pair<const char*, const std::set<GLuint>*> kinds[] = {
            {"program", &programs}, {"buffer", &buffers}, {"texture", &textures},
            {"vertex array", &vertexArrays}, {"framebuffer", &framebuffers}};
        const std::pair<const char*, GLboolean (*)(GLuint)> probes[] = {
            {"program", [](GLuint n) { return glIsProgram(n); }},
            {"buffer", [](GLuint n) { return glIsBuffer(n); }},
            {"texture", [](GLuint n) { return glIsTexture(n); }},
            {"vertex array", [](GLuint n) { return glIsVertexArray(n); }},
            {"framebuffer", [](GLuint n) { return glIsFramebuffer(n); }}};
        for (std::size_t k = 0; k < std::size(kinds); ++k)
            for (const GLuint name : *kinds[k].second)
                if (name != 0 && probes[k].second(name) == GL_TRUE)
                    found.push_back(std::string(kinds[k].first) + " " + std::to_string(name));
        return found;
    }
};

TEST(WorldAssembly, ReleaseFreesEveryPart)
{
    ScriptedInput input(800, 600);
    World world;
    world.build(&input);
    const Holdings holdings(world);
    ASSERT_GT(holdings.objects.size(), 10u) << "the scene's tree: its objects with the tanks' parts";
    ASSERT_GE(holdings.programs.size(), 5u); // shadow, lit, particle, trail, the sky's
    glUseProgram(0); // a current program is only flagged for deletion
    EXPECT_EQ(holdings.alive().size(), holdings.objects.size() + holdings.programs.size() + holdings.buffers.size()
                                           + holdings.textures.size() + holdings.vertexArrays.size()
                                           + holdings.framebuffers.size())
        << "everything counted is alive while the world is";

    world.release();
    glUseProgram(0);
    EXPECT_EQ(holdings.alive(), std::vector<std::string>()) << "no part outlives the release";
    EXPECT_EQ(world.filledHolders(), std::vector<std::string>());
    EXPECT_EQ(world.textureCount(), 0u);
    EXPECT_EQ(world.modelMeshCount(), 0u);
    EXPECT_EQ(takeGlError(), 0u);
}

} // namespace
