#include "app/World.h"

#include "app/AssemblyObserver.h"
#include "app/ComputerControl.h"
#include "app/DamageNumbers.h"
#include "app/DisplayOptions.h"
#include "app/FontAtlas.h"
#include "app/KeysCard.h"
#include "app/Overlay.h"
#include "fx/EffectLayer.h"
#include "fx/GameSounds.h"
#include "fx/ShotTrail.h"
#include "fx/Sky.h"
#include "game/Bullet.h"
#include "game/Match.h"
#include "game/Tank.h"
#include "game/TankAssembly.h"
#include "game/Terrain.h"
#include "game/TurnInput.h"
#include "gfx/Bitmap.h"
#include "gfx/HeightGrid.h"
#include "gfx/Mesh.h"
#include "gfx/MeshArrays.h"
#include "gfx/ModelImport.h"
#include "gfx/ShaderProgram.h"
#include "gfx/Sphere.h"
#include "gfx/Texture.h"
#include "scene/Camera.h"
#include "scene/ColorModes.h"
#include "scene/LitPrograms.h"
#include "scene/Scene.h"
#include "scene/Sun.h"
#include "scene/Units.h"
#include "scene/WheelTrack.h"

#include <glm/gtc/matrix_transform.hpp>

#include <chrono>
#include <future>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr float GridSpacing = 0.1f;
constexpr int GroundColorMode = ColorMode::Ground;
constexpr int WaterColorMode = ColorMode::Water;
constexpr unsigned TrackMarkCapacity = 1000;
constexpr unsigned Players = 2; // one tank each
constexpr float QuarterTurnDegrees = 90.0f;
constexpr float HalfTurnDegrees = 180.0f;
const float StartX = 3.0f; // the tanks start at world (-3, 0) and (3, 0)

struct TerrainParts {
    std::vector<float> heights;
    MeshArrays arrays;
    int width = 0;
    int height = 0;
};

TerrainParts loadHeightMap(const std::string& path)
{
    Bitmap bitmap;
    readBitmap(path, bitmap);
    TerrainParts parts;
    generateHeightGrid(bitmap.width, bitmap.height, bitmap.bitsPerPixel, bitmap.pixels, GridSpacing, parts.heights,
                       parts.arrays);
    parts.width = bitmap.width;
    parts.height = bitmap.height;
    return parts;
}

// Uploads the grid into `mesh` and makes the Terrain drawn with it.
std::shared_ptr<Terrain> makeTerrain(const TerrainParts& parts, const Texture* texture, std::unique_ptr<Mesh>& mesh,
                                     Scene* scene, ShaderProgram* program, int colorMode)
{
    mesh = std::make_unique<Mesh>(parts.arrays, texture);
    return std::make_shared<Terrain>(parts.width, parts.height, GridSpacing, parts.heights, scene, mesh.get(), program,
                                     colorMode);
}

// Appends the meshes of the model at `path`; returns the position of its first.
std::size_t importInto(std::vector<std::unique_ptr<Mesh>>& meshes, const std::string& path)
{
    const std::size_t first = meshes.size();
    importModel(path, meshes);
    requireModelMeshes(meshes, first);
    return first;
}

// Where a tank stands: turned from the model's +y up to world +z, then moved
// to world (x, 0) at the ground's height there (the translation is in the
// turned frame, so its second component is the height).
glm::mat4 placeOnGround(const Terrain& ground, float x)
{
    const glm::vec3 xAxis(1.0f, 0.0f, 0.0f);
    const glm::mat4 upright = glm::rotate(glm::mat4(1.0f), QuarterTurnDegrees * DegreesToRadians, xAxis);
    return glm::translate(upright, glm::vec3(x, ground.heightAt(x, 0.0f), 0.0f));
}

} // namespace

World::World() = default;

World::~World() { release(); }

void World::build(Input* input, AssemblyObserver* observer)
{
    if (input == nullptr)
        throw std::invalid_argument("the world needs an input");
    const auto step = [observer](const char* name, auto&& work) {
        if (observer != nullptr)
            observer->beforeStep(name);
        work();
        if (observer != nullptr)
            observer->afterStep(name);
    };

    // Every scene object the world makes gets its name here, once: the
    // measurements and the tests know it by that name (objectName).
    const auto named = [this](const char* name, auto object) {
        parts.names.emplace_back(object.get(), name);
        return object;
    };

    // Work that needs no GL context runs on another core while the context
    // compiles shaders and uploads: the shell's sphere and the overlay's font
    // atlas. Each is waited for in its own step, which reports its errors
    // there, in the same order as ever.
    std::future<MeshArrays> sphereArrays = std::async(std::launch::async, [] {
        MeshArrays sphere;
        generateSphere(sphere);
        return sphere;
    });
    std::future<FontAtlas> overlayFont
        = std::async(std::launch::async, [] { return FontAtlas::fromFile(OverlayFiles().font); });

    step("scene", [&] { parts.scene = std::make_unique<Scene>(); });
    Scene* const s = parts.scene.get();

    step("shader-programs", [&] {
        parts.shadowProgram = std::make_unique<ShaderProgram>("../shader/shadow.vert", "../shader/shadow.frag");
        parts.litPrograms = std::make_unique<LitPrograms>();
        parts.litPrograms->attachTo(*s);
        parts.particleProgram = std::make_unique<ShaderProgram>("../shader/particle.vert", "../shader/particle.frag");
        parts.trailProgram = std::make_unique<ShaderProgram>("../shader/trail.vert", "../shader/trail.frag");
    });
    ShaderProgram* const lit = &parts.litPrograms->lit;

    {
        MeshArrays sphere;
        step("sphere-generation", [&] { sphere = sphereArrays.get(); });
        step("sun-texture", [&] { parts.textureList.push_back(std::make_unique<Texture>("../texture/Sun.bmp")); });
        step("sphere-upload", [&] { parts.bulletMesh = std::make_unique<Mesh>(sphere, parts.textureList.back().get()); });
    }
    {
        TerrainParts grid;
        step("ground-grid", [&] { grid = loadHeightMap("../texture/heightmap.bmp"); });
        step("ground-upload",
             [&] { parts.ground = named("ground", makeTerrain(grid, nullptr, parts.groundMesh, s, lit, GroundColorMode)); });
    }
    {
        TerrainParts grid;
        step("water-grid", [&] { grid = loadHeightMap("../texture/watermap.bmp"); });
        step("water-texture", [&] { parts.textureList.push_back(std::make_unique<Texture>("../texture/water.bmp")); });
        step("water-upload",
             [&] { parts.water = named("water", makeTerrain(grid, parts.textureList.back().get(), parts.waterMesh, s, lit, WaterColorMode)); });
    }

    TankModel tankModel;
    const auto importParts = [&](const char* path) {
        std::vector<const Mesh*> meshes;
        for (std::size_t k = importInto(parts.modelMeshes, path); k < parts.modelMeshes.size(); ++k)
            meshes.push_back(parts.modelMeshes[k].get());
        return meshes;
    };
    step("import-gun", [&] { tankModel.gun = importParts("../texture/Tiger/gun.obj"); });
    step("import-turret", [&] { tankModel.turret = importParts("../texture/Tiger/turret.obj"); });
    step("import-body", [&] {
        tankModel.hull = importParts("../texture/Tiger/body.obj");
        // The first tank faces the second: turned by half a turn about its own up axis.
        const glm::vec3 upAxis(0.0f, 1.0f, 0.0f);
        const glm::mat4 placeA
            = glm::rotate(placeOnGround(*parts.ground, -StartX), HalfTurnDegrees * DegreesToRadians, upAxis);
        const glm::mat4 placeB = placeOnGround(*parts.ground, StartX);
        parts.firstTank = named("first-tank", assembleTank(s, tankModel, lit, placeA));
        parts.secondTank = named("second-tank", assembleTank(s, tankModel, lit, placeB));
    });

    step("camera", [&] { parts.camera = named("camera", std::make_shared<Camera>(input)); });
    step("shadow-map", [&] { parts.sun = named("sun", std::make_shared<Sun>(s, nullptr, parts.shadowProgram.get(), glm::mat4(1.0f))); });
    step("track-mark-pool", [&] {
        parts.wheelTrack = named("track-marks", std::make_shared<WheelTrack>(TrackMarkCapacity, s, nullptr,
                                                                         parts.particleProgram.get(), glm::mat4(1.0f)));
    });
    step("shot-trails", [&] {
        parts.shotTrail = named("shot-trails", std::make_shared<ShotTrail>(Players, s, parts.trailProgram.get(), parts.ground.get(),
                                                                      parts.water.get()));
    });

    step("sky", [&] { parts.sky = named("sky", std::make_shared<Sky>(s)); });
    step("strike-effects", [&] { parts.effects = named("effects", std::make_shared<EffectLayer>(s, *parts.ground, *parts.water)); });

    step("match", [&] {
        parts.match = std::make_unique<Match>(s, parts.bulletMesh.get(), lit);
        parts.match->addTank(parts.firstTank);
        parts.match->addTank(parts.secondTank);
        parts.firstTank->active = true;
    });
    step("sounds", [&] { parts.sounds = std::make_unique<GameSounds>(*parts.match, *parts.camera, *input); });

    step("computer-players", [&] {
        parts.turnInput = std::make_unique<TurnInput>(input);
        parts.turnInput->follow(parts.match.get());
        ComputerPlayer::Settings settings;
        settings.seed = computerSeed.value_or(
            static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
        parts.computer = std::make_unique<ComputerControl>(*parts.match, *parts.ground, parts.water.get(),
                                                           *parts.turnInput, std::cout, settings);
    });

    step("scene-links", [&] {
        s->sun = parts.sun.get();
        s->input = parts.turnInput.get();
        s->water = parts.water.get();
        s->ground = parts.ground.get();
        s->setCamera(parts.camera);
        s->wheelTrack = parts.wheelTrack.get();

        // The order of every update and render pass: the sun's shadow pass
        // first, then the world, the water last of it; the sky fills what
        // the world left empty, and the effects' sprites and the shot
        // trails, which write no depth, come after it. Flying shells go
        // behind them all.
        s->add(parts.sun);
        s->add(parts.camera);
        s->add(parts.ground);
        s->add(parts.firstTank);
        s->add(parts.secondTank);
        s->add(parts.wheelTrack);
        s->add(parts.water);
        s->add(parts.sky);
        s->add(parts.effects);
        s->add(parts.shotTrail);
    });

    step("display-options", [&] { parts.displayOptions = std::make_unique<DisplayOptions>(s, WindowTitle, &parts.textureList); });
    step("overlay", [&] {
        parts.damageNumbers = std::make_unique<DamageNumbers>();
        parts.keysCard = std::make_unique<KeysCard>();
        parts.overlay = std::make_unique<Overlay>(s, parts.match.get(), overlayFont.get());
        parts.overlay->showComputerPlayers(parts.turnInput.get());
        parts.overlay->showSoundOff(parts.sounds->mutedFlag());
        parts.overlay->show(HudFeeds{parts.damageNumbers.get(), parts.keysCard.get()});
    });
}

void World::release()
{
    parts.overlay.reset(); // reads the sounds' muted flag, the damage figures and the keys card
    parts.keysCard.reset();
    parts.damageNumbers.reset();
    parts.computer.reset();
    parts.sounds.reset(); // listens to the match, the camera and the input
    parts.shotTrail.reset();
    parts.effects.reset();
    parts.sky.reset();
    parts.wheelTrack.reset();
    parts.ground.reset();
    parts.water.reset();
    parts.camera.reset();
    parts.secondTank.reset();
    parts.firstTank.reset();
    parts.sun.reset();
    parts.modelMeshes.clear();
    parts.bulletMesh.reset();
    parts.groundMesh.reset();
    parts.waterMesh.reset();
    parts.trailProgram.reset();
    parts.particleProgram.reset();
    if (parts.scene != nullptr)
        parts.scene->setCalmVariant(nullptr, nullptr);
    parts.litPrograms.reset();
    parts.shadowProgram.reset();
    parts.textureList.clear();
    parts.match.reset();
    parts.scene.reset();
    parts.names.clear();
    parts.turnInput.reset();
    parts.displayOptions.reset();
}

ShaderProgram& World::litProgram() const { return parts.litPrograms->lit; }

std::vector<std::string> World::filledHolders() const
{
    const std::pair<bool, const char*> holders[] = {
        {parts.scene != nullptr, "scene"},
        {parts.shadowProgram != nullptr, "shadow program"},
        {parts.litPrograms != nullptr, "lit programs"},
        {parts.particleProgram != nullptr, "particle program"},
        {parts.trailProgram != nullptr, "trail program"},
        {parts.bulletMesh != nullptr, "bullet mesh"},
        {parts.groundMesh != nullptr, "ground mesh"},
        {parts.waterMesh != nullptr, "water mesh"},
        {parts.match != nullptr, "match"},
        {parts.sounds != nullptr, "sounds"},
        {parts.turnInput != nullptr, "turn input"},
        {parts.computer != nullptr, "computer"},
        {parts.displayOptions != nullptr, "display options"},
        {parts.damageNumbers != nullptr, "damage numbers"},
        {parts.keysCard != nullptr, "keys card"},
        {parts.overlay != nullptr, "overlay"},
    };
    std::vector<std::string> names;
    for (const auto& [isFilled, name] : holders)
        if (isFilled)
            names.push_back(name);
    for (const auto& object : parts.names)
        names.push_back(object.second);
    return names;
}

const char* World::objectName(const SceneObject* object) const
{
    if (object == nullptr)
        return "other";
    if (parts.match != nullptr && object == parts.match->shell.get())
        return "shell";
    for (const auto& [known, name] : parts.names)
        if (object == known)
            return name;
    return "other";
}
