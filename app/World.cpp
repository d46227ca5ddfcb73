#include "app/World.h"

#include "app/AssemblyObserver.h"
#include "app/ComputerControl.h"
#include "app/DamageNumbers.h"
#include "app/DisplayOptions.h"
#include "app/KeysCard.h"
#include "app/Overlay.h"
#include "audio/GameSounds.h"
#include "fx/EffectLayer.h"
#include "fx/Sky.h"
#include "game/Bullet.h"
#include "game/Gun.h"
#include "game/Match.h"
#include "game/Tank.h"
#include "game/Terrain.h"
#include "game/TurnInput.h"
#include "game/Turret.h"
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
#include "scene/Scene.h"
#include "scene/ShotTrail.h"
#include "scene/Sun.h"
#include "scene/Units.h"
#include "scene/WheelTrack.h"

#include <glm/gtc/matrix_transform.hpp>

#include <chrono>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr float GridSpacing = 0.1f;
constexpr int GroundColorMode = ColorMode::Ground;
constexpr int WaterColorMode = ColorMode::Water;
constexpr int PlainColorMode = ColorMode::Plain;
// The lit program without what strikes add, drawn with while nothing is scorched or flashing.
const char* const CalmDefines = "#define STRIKE_LIGHT 0\n";
// And without the colour texture's lookup, drawn with for the materials that do not read it.
const char* const PlainDefines = "#define COLOR_TEXTURE 0\n";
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

// Two plain parts per extra mesh of a model, one for each tank's copy.
void attachParts(const std::vector<std::unique_ptr<Mesh>>& meshes, std::size_t first, Scene* scene,
                 ShaderProgram* program, SceneObject& forFirst, SceneObject& forSecond)
{
    for (std::size_t k = first + 1; k < meshes.size(); ++k) {
        auto a = std::make_shared<SceneObject>(scene, meshes[k].get(), program, glm::mat4(1.0f), PlainColorMode);
        auto b = std::make_shared<SceneObject>(scene, meshes[k].get(), program, glm::mat4(1.0f), PlainColorMode);
        a->prepare(program);
        b->prepare(program);
        forFirst.addChild(a);
        forSecond.addChild(b);
    }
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

    step("scene", [&] { scene = std::make_unique<Scene>(); });
    Scene* const s = scene.get();

    step("shader-programs", [&] {
        shadowProgram = std::make_unique<ShaderProgram>("../shader/shadow.vert", "../shader/shadow.frag");
        const auto lit = [](const std::string& defines) {
            return std::make_unique<ShaderProgram>("../shader/generic.vert", "../shader/generic.frag", defines);
        };
        genericProgram = lit("");
        calmGenericProgram = lit(CalmDefines);
        plainGenericProgram = lit(PlainDefines);
        calmPlainGenericProgram = lit(std::string(CalmDefines) + PlainDefines);
        s->setCalmVariant(genericProgram.get(), calmGenericProgram.get());
        s->setPlainVariants(plainGenericProgram.get(), calmPlainGenericProgram.get());
        particleProgram = std::make_unique<ShaderProgram>("../shader/particle.vert", "../shader/particle.frag");
        trailProgram = std::make_unique<ShaderProgram>("../shader/trail.vert", "../shader/trail.frag");
    });
    ShaderProgram* const generic = genericProgram.get();

    {
        MeshArrays sphere;
        step("sphere-generation", [&] { generateSphere(sphere); });
        step("sun-texture", [&] { textureList.push_back(std::make_unique<Texture>("../texture/Sun.bmp")); });
        step("sphere-upload", [&] { bulletMesh = std::make_unique<Mesh>(sphere, textureList.back().get()); });
    }
    {
        TerrainParts parts;
        step("ground-grid", [&] { parts = loadHeightMap("../texture/heightmap.bmp"); });
        step("ground-upload",
             [&] { ground = makeTerrain(parts, nullptr, groundMesh, s, generic, GroundColorMode); });
    }
    {
        TerrainParts parts;
        step("water-grid", [&] { parts = loadHeightMap("../texture/watermap.bmp"); });
        step("water-texture", [&] { textureList.push_back(std::make_unique<Texture>("../texture/water.bmp")); });
        step("water-upload",
             [&] { water = makeTerrain(parts, textureList.back().get(), waterMesh, s, generic, WaterColorMode); });
    }

    std::shared_ptr<Gun> gunA, gunB;
    std::shared_ptr<Turret> turretA, turretB;
    step("import-gun", [&] {
        const std::size_t first = importInto(modelMeshes, "../texture/Tiger/gun.obj");
        gunA = std::make_shared<Gun>(s, modelMeshes[first].get(), generic, glm::mat4(1.0f));
        gunB = std::make_shared<Gun>(s, modelMeshes[first].get(), generic, glm::mat4(1.0f));
        attachParts(modelMeshes, first, s, generic, *gunA, *gunB);
    });
    step("import-turret", [&] {
        const std::size_t first = importInto(modelMeshes, "../texture/Tiger/turret.obj");
        turretA = std::make_shared<Turret>(s, modelMeshes[first].get(), generic, glm::mat4(1.0f));
        turretB = std::make_shared<Turret>(s, modelMeshes[first].get(), generic, glm::mat4(1.0f));
        attachParts(modelMeshes, first, s, generic, *turretA, *turretB);
    });
    step("import-body", [&] {
        // The first tank faces the second: turned by half a turn about its own up axis.
        const glm::vec3 upAxis(0.0f, 1.0f, 0.0f);
        const glm::mat4 placeA
            = glm::rotate(placeOnGround(*ground, -StartX), HalfTurnDegrees * DegreesToRadians, upAxis);
        const glm::mat4 placeB = placeOnGround(*ground, StartX);
        const std::size_t first = importInto(modelMeshes, "../texture/Tiger/body.obj");
        firstTank = std::make_shared<Tank>(gunA, turretA, s, modelMeshes[first].get(), generic, placeA);
        secondTank = std::make_shared<Tank>(gunB, turretB, s, modelMeshes[first].get(), generic, placeB);
        attachParts(modelMeshes, first, s, generic, *firstTank, *secondTank);

        // The gun's second parent. The Tank constructor has listed the gun
        // among the hull's children; mounting it on the turret makes the
        // turret its parent, so it is drawn at hull * turret * gun and turns
        // with the turret (the muzzle, where shells start, is computed that
        // way too). It stays listed under the hull as well: a visit of the
        // tank reaches it twice, so it is drawn twice per pass in the same
        // place and, while its tank is active, updated twice per frame: the
        // elevation keys move it at twice the rate of one Gun update.
        turretA->addChild(gunA);
        turretB->addChild(gunB);
    });
    gunA.reset();
    gunB.reset();
    turretA.reset();
    turretB.reset();

    step("camera", [&] { camera = std::make_shared<Camera>(input); });
    step("shadow-map", [&] { sun = std::make_shared<Sun>(s, nullptr, shadowProgram.get(), glm::mat4(1.0f)); });
    step("track-mark-pool", [&] {
        wheelTrack
            = std::make_shared<WheelTrack>(TrackMarkCapacity, s, nullptr, particleProgram.get(), glm::mat4(1.0f));
    });
    step("shot-trails", [&] {
        shotTrail = std::make_shared<ShotTrail>(Players, s, trailProgram.get(), ground.get(), water.get());
    });

    step("sky", [&] { sky = std::make_shared<Sky>(s); });
    step("strike-effects", [&] { effects = std::make_shared<EffectLayer>(s, *ground, *water); });

    step("match", [&] {
        match = std::make_unique<Match>(s, bulletMesh.get(), generic);
        match->addTank(firstTank);
        match->addTank(secondTank);
        firstTank->active = true;
    });
    step("sounds", [&] { sounds = std::make_unique<GameSounds>(*match, *camera, *input); });

    step("computer-players", [&] {
        turnInput = std::make_unique<TurnInput>(input);
        turnInput->follow(match.get());
        ComputerPlayer::Settings settings;
        settings.seed = computerSeed.value_or(
            static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
        computer = std::make_unique<ComputerControl>(*match, *ground, water.get(), *turnInput, std::cout, settings);
    });

    step("scene-links", [&] {
        s->sun = sun.get();
        s->input = turnInput.get();
        s->water = water.get();
        s->ground = ground.get();
        s->setCamera(camera);
        s->wheelTrack = wheelTrack.get();

        // The order of every update and render pass: the sun's shadow pass
        // first, then the world, the water last of it; the sky fills what
        // the world left empty, and the effects' sprites and the shot
        // trails, which write no depth, come after it. Flying shells go
        // behind them all.
        s->add(sun);
        s->add(camera);
        s->add(ground);
        s->add(firstTank);
        s->add(secondTank);
        s->add(wheelTrack);
        s->add(water);
        s->add(sky);
        s->add(effects);
        s->add(shotTrail);
    });

    step("display-options", [&] { displayOptions = std::make_unique<DisplayOptions>(s, WindowTitle, &textureList); });
    step("overlay", [&] {
        damageNumbers = std::make_unique<DamageNumbers>();
        keysCard = std::make_unique<KeysCard>();
        overlay = std::make_unique<Overlay>(s, match.get());
        overlay->showComputerPlayers(turnInput.get());
        overlay->showSoundOff(sounds->mutedFlag());
        overlay->show(HudFeeds{damageNumbers.get(), keysCard.get()});
    });
}

void World::release()
{
    overlay.reset(); // reads the sounds' muted flag, the damage figures and the keys card
    keysCard.reset();
    damageNumbers.reset();
    computer.reset();
    sounds.reset(); // listens to the match, the camera and the input
    shotTrail.reset();
    effects.reset();
    sky.reset();
    wheelTrack.reset();
    ground.reset();
    water.reset();
    camera.reset();
    secondTank.reset();
    firstTank.reset();
    sun.reset();
    modelMeshes.clear();
    bulletMesh.reset();
    groundMesh.reset();
    waterMesh.reset();
    trailProgram.reset();
    particleProgram.reset();
    if (scene != nullptr)
        scene->setCalmVariant(nullptr, nullptr);
    calmPlainGenericProgram.reset();
    plainGenericProgram.reset();
    calmGenericProgram.reset();
    genericProgram.reset();
    shadowProgram.reset();
    textureList.clear();
    match.reset();
    scene.reset();
    turnInput.reset();
    displayOptions.reset();
}

const char* World::objectName(const SceneObject* object) const
{
    if (object == nullptr)
        return "other";
    const std::pair<const SceneObject*, const char*> names[] = {
        {sun.get(), "sun"},
        {camera.get(), "camera"},
        {ground.get(), "ground"},
        {water.get(), "water"},
        {firstTank.get(), "first-tank"},
        {secondTank.get(), "second-tank"},
        {wheelTrack.get(), "track-marks"},
        {shotTrail.get(), "shot-trails"},
        {sky.get(), "sky"},
        {effects.get(), "effects"},
        {match != nullptr ? match->shell.get() : nullptr, "shell"},
    };
    for (const auto& [known, name] : names)
        if (object == known)
            return name;
    return "other";
}
