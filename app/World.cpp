#include "app/World.h"

#include "app/AssemblyObserver.h"
#include "game/ComputerControl.h"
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
#include <type_traits>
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

// The Terrain of the grid, drawn with `mesh` (made from the grid's arrays).
std::shared_ptr<Terrain> makeTerrain(const TerrainParts& parts, const Mesh* mesh, Scene* scene, ShaderProgram* program,
                                     int colorMode)
{
    return std::make_shared<Terrain>(parts.width, parts.height, GridSpacing, parts.heights, scene, mesh, program,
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

// One holder of World::Parts: its name, as filledHolders (and objectName, for
// a scene object) reports it. Each holder enters its Parts' list when it is
// constructed, so the declarations of Parts are the one list of parts.
class Holder {
public:
    Holder(std::vector<const Holder*>& list, const char* name)
        : name(name)
    {
        list.push_back(this);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    virtual bool filled() const = 0;

    const char* const name;
    const SceneObject* object = nullptr; // what a scene object's holder holds

protected:
    ~Holder() = default;
};

// A holder with its pointer: a sole owner (std::unique_ptr) or, for a scene
// object, a handle shared with the Scene (std::shared_ptr).
template <typename Pointer> class Part final : public Holder {
public:
    using Held = typename Pointer::element_type;

    using Holder::Holder;

    template <typename Made> Part& operator=(Made&& made)
    {
        pointer = std::forward<Made>(made);
        if constexpr (std::is_same_v<Pointer, std::shared_ptr<Held>>)
            object = pointer.get();
        return *this;
    }
    bool filled() const override { return pointer != nullptr; }
    Held& operator*() const { return *pointer; }
    Held* operator->() const { return pointer.get(); }
    Held* get() const { return pointer.get(); }
    const Pointer& handle() const { return pointer; }

private:
    Pointer pointer;
};
template <typename T> using Owned = Part<std::unique_ptr<T>>;
template <typename T> using Shared = Part<std::shared_ptr<T>>;

} // namespace

// Released by destruction, so in the reverse of the order declared here: the
// overlay first (it reads the sounds' muted flag, the damage figures and the
// keys card), the sounds before the match, the camera and the input they
// listen to, the scene objects' handles, the model meshes, the standalone
// meshes, the programs (trail, particle, lit, shadow), the textures, the
// match, the scene (which drops the last references to the scene objects,
// destroyed in its list's order), the turn input the scene read, and last
// the display options. A part added to the world is declared here with its
// name, where its release belongs, and made by its build step.
struct World::Parts {
    ~Parts()
    {
        if (scene.get() != nullptr)
            scene->setCalmVariant(nullptr, nullptr); // before the lit programs go
    }

    std::vector<const Holder*> list; // every holder below, in declaration order

    Owned<DisplayOptions> displayOptions{list, "display options"};
    Owned<TurnInput> turnInput{list, "turn input"}; // the scene's input: `input`, or the computer's keys in its turns
    Owned<Scene> scene{list, "scene"};
    Owned<Match> match{list, "match"};
    std::vector<std::unique_ptr<Texture>> textureList; // sun's, then water's
    Owned<ShaderProgram> shadowProgram{list, "shadow program"};
    Owned<LitPrograms> litPrograms{list, "lit programs"}; // the lit program and its variants, handed to the Scene
    Owned<ShaderProgram> particleProgram{list, "particle program"};
    Owned<ShaderProgram> trailProgram{list, "trail program"};
    Owned<Mesh> waterMesh{list, "water mesh"};
    Owned<Mesh> groundMesh{list, "ground mesh"};
    Owned<Mesh> bulletMesh{list, "bullet mesh"};
    std::vector<std::unique_ptr<Mesh>> modelMeshes; // gun, turret, body meshes
    TankModel tankModel;                            // modelMeshes by part, for the tanks of every match

    Shared<Sun> sun{list, "sun"};
    Shared<Tank> firstTank{list, "first-tank"};
    Shared<Tank> secondTank{list, "second-tank"};
    Shared<Camera> camera{list, "camera"};
    Shared<Terrain> water{list, "water"};
    Shared<Terrain> ground{list, "ground"};
    Shared<WheelTrack> wheelTrack{list, "track-marks"};
    Shared<Sky> sky{list, "sky"};
    Shared<EffectLayer> effects{list, "effects"};
    Shared<ShotTrail> shotTrail{list, "shot-trails"};

    Owned<GameSounds> sounds{list, "sounds"}; // listens to the match, the camera and `input` (M is the person's key)
    Owned<ComputerControl> computer{list, "computer"};
    Owned<DamageNumbers> damageNumbers{list, "damage numbers"};
    Owned<KeysCard> keysCard{list, "keys card"};
    Owned<Overlay> overlay{list, "overlay"};
};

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

    parts = std::make_unique<Parts>();
    Parts& p = *parts;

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

    step("scene", [&] { p.scene = std::make_unique<Scene>(); });
    Scene* const s = p.scene.get();

    step("shader-programs", [&] {
        p.shadowProgram = std::make_unique<ShaderProgram>("../shader/shadow.vert", "../shader/shadow.frag");
        p.litPrograms = std::make_unique<LitPrograms>();
        p.litPrograms->attachTo(*s);
        p.particleProgram = std::make_unique<ShaderProgram>("../shader/particle.vert", "../shader/particle.frag");
        p.trailProgram = std::make_unique<ShaderProgram>("../shader/trail.vert", "../shader/trail.frag");
    });
    ShaderProgram* const lit = &p.litPrograms->lit;

    {
        MeshArrays sphere;
        step("sphere-generation", [&] { sphere = sphereArrays.get(); });
        step("sun-texture", [&] { p.textureList.push_back(std::make_unique<Texture>("../texture/Sun.bmp")); });
        step("sphere-upload", [&] { p.bulletMesh = std::make_unique<Mesh>(sphere, p.textureList.back().get()); });
    }
    {
        TerrainParts grid;
        step("ground-grid", [&] { grid = loadHeightMap("../texture/heightmap.bmp"); });
        step("ground-upload",
             [&] {
                 p.groundMesh = std::make_unique<Mesh>(grid.arrays, nullptr);
                 p.ground = makeTerrain(grid, p.groundMesh.get(), s, lit, GroundColorMode);
             });
    }
    {
        TerrainParts grid;
        step("water-grid", [&] { grid = loadHeightMap("../texture/watermap.bmp"); });
        step("water-texture", [&] { p.textureList.push_back(std::make_unique<Texture>("../texture/water.bmp")); });
        step("water-upload",
             [&] {
                 p.waterMesh = std::make_unique<Mesh>(grid.arrays, p.textureList.back().get());
                 p.water = makeTerrain(grid, p.waterMesh.get(), s, lit, WaterColorMode);
             });
    }

    const auto importParts = [&](const char* path) {
        std::vector<const Mesh*> meshes;
        for (std::size_t k = importInto(p.modelMeshes, path); k < p.modelMeshes.size(); ++k)
            meshes.push_back(p.modelMeshes[k].get());
        return meshes;
    };
    step("import-gun", [&] { p.tankModel.gun = importParts("../texture/Tiger/gun.obj"); });
    step("import-turret", [&] { p.tankModel.turret = importParts("../texture/Tiger/turret.obj"); });
    step("import-body", [&] {
        p.tankModel.hull = importParts("../texture/Tiger/body.obj");
        makeTanks();
    });

    step("camera", [&] { p.camera = std::make_shared<Camera>(input); });
    step("shadow-map", [&] { p.sun = std::make_shared<Sun>(s, nullptr, p.shadowProgram.get(), glm::mat4(1.0f)); });
    step("track-mark-pool", [&] {
        p.wheelTrack = std::make_shared<WheelTrack>(TrackMarkCapacity, s, nullptr,
                                                                         p.particleProgram.get(), glm::mat4(1.0f));
    });
    step("shot-trails", [&] {
        p.shotTrail = std::make_shared<ShotTrail>(Players, s, p.trailProgram.get(), p.ground.get(), p.water.get());
    });

    step("sky", [&] { p.sky = std::make_shared<Sky>(s); });
    step("strike-effects", [&] { p.effects = std::make_shared<EffectLayer>(s, *p.ground, *p.water); });

    step("match", [&] {
        p.match = std::make_unique<Match>(s, p.bulletMesh.get(), lit);
        p.match->addTank(p.firstTank.handle());
        p.match->addTank(p.secondTank.handle());
        p.match->start();
    });
    step("sounds", [&] { p.sounds = std::make_unique<GameSounds>(*p.match, *p.camera, *input); });

    step("computer-players", [&] {
        p.turnInput = std::make_unique<TurnInput>(input);
        p.turnInput->follow(p.match.get());
        ComputerPlayer::Settings settings;
        settings.seed = computerSeed.value_or(
            static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
        p.computer = std::make_unique<ComputerControl>(*p.match, *p.ground, p.water.get(),
                                                           *p.turnInput, std::cout, settings);
    });

    step("scene-links", [&] {
        s->sun = p.sun.get();
        s->input = p.turnInput.get();
        s->water = p.water.get();
        s->ground = p.ground.get();
        s->setCamera(p.camera.handle());
        s->wheelTrack = p.wheelTrack.get();

        // The order of every update and render pass: the sun's shadow pass
        // first, then the world, the water last of it; the sky fills what
        // the world left empty, and the effects' sprites and the shot
        // trails, which write no depth, come after it. Flying shells go
        // behind them all.
        s->add(p.sun.handle());
        s->add(p.camera.handle());
        s->add(p.ground.handle());
        s->add(p.firstTank.handle());
        s->add(p.secondTank.handle());
        s->add(p.wheelTrack.handle());
        s->add(p.water.handle());
        s->add(p.sky.handle());
        s->add(p.effects.handle());
        s->add(p.shotTrail.handle());
    });

    step("display-options", [&] { p.displayOptions = std::make_unique<DisplayOptions>(s, WindowTitle, &p.textureList); });
    step("overlay", [&] {
        p.damageNumbers = std::make_unique<DamageNumbers>();
        p.keysCard = std::make_unique<KeysCard>();
        p.overlay = std::make_unique<Overlay>(s, p.match.get(), overlayFont.get());
        p.overlay->showComputerPlayers(p.turnInput.get());
        p.overlay->showSoundOff(p.sounds->mutedFlag());
        p.overlay->show(HudFeeds{p.damageNumbers.get(), p.keysCard.get()});
    });
}

void World::makeTanks()
{
    Parts& p = *parts;
    // The first tank faces the second: turned by half a turn about its own up axis.
    const glm::vec3 upAxis(0.0f, 1.0f, 0.0f);
    const glm::mat4 placeA = glm::rotate(placeOnGround(*p.ground, -StartX), HalfTurnDegrees * DegreesToRadians, upAxis);
    const glm::mat4 placeB = placeOnGround(*p.ground, StartX);
    ShaderProgram* const lit = &p.litPrograms->lit;
    p.firstTank = assembleTank(p.scene.get(), p.tankModel, lit, placeA);
    p.secondTank = assembleTank(p.scene.get(), p.tankModel, lit, placeB);
    p.firstTank->palette = p.secondTank->palette = palette;
}

void World::newMatch(unsigned firstPlayer)
{
    Parts& p = *parts;
    Scene& s = *p.scene;
    Match& m = *p.match;
    m.removeShell();

    const std::shared_ptr<Tank> oldFirst = p.firstTank.handle();
    const std::shared_ptr<Tank> oldSecond = p.secondTank.handle();
    makeTanks();
    s.replace(oldFirst.get(), p.firstTank.handle());
    s.replace(oldSecond.get(), p.secondTank.handle());

    m.tanks = {p.firstTank.handle(), p.secondTank.handle()};
    m.timer = 0.0;
    m.gameOver = false;
    m.drawn = false;
    m.events.clear();
    m.current = firstPlayer < m.tanks.size() ? firstPlayer : 0;
    m.tanks[m.current]->active = true;

    p.wheelTrack->clear();
    p.shotTrail->clear();
    p.effects->clear();
    *p.damageNumbers = DamageNumbers();
    p.keysCard->putUp();
    p.sounds->newMatch();
    p.computer->newMatch();
    p.camera->resetView();
}

void World::setPalette(HealthPalette newPalette)
{
    palette = newPalette;
    if (!parts)
        return;
    for (Tank* tank : {parts->firstTank.get(), parts->secondTank.get()})
        if (tank != nullptr)
            tank->palette = palette;
}

void World::release() { parts.reset(); }

Scene& World::scene() { return *parts->scene; }
const Scene& World::scene() const { return *parts->scene; }
Match& World::match() { return *parts->match; }
const Match& World::match() const { return *parts->match; }
Camera& World::camera() { return *parts->camera; }
const Camera& World::camera() const { return *parts->camera; }
Sun& World::sun() { return *parts->sun; }
const Sun& World::sun() const { return *parts->sun; }
Terrain& World::ground() { return *parts->ground; }
const Terrain& World::ground() const { return *parts->ground; }
Terrain& World::water() { return *parts->water; }
const Terrain& World::water() const { return *parts->water; }
Tank& World::firstTank() { return *parts->firstTank; }
const Tank& World::firstTank() const { return *parts->firstTank; }
Tank& World::secondTank() { return *parts->secondTank; }
const Tank& World::secondTank() const { return *parts->secondTank; }
WheelTrack& World::wheelTrack() { return *parts->wheelTrack; }
const WheelTrack& World::wheelTrack() const { return *parts->wheelTrack; }
ShotTrail& World::shotTrail() { return *parts->shotTrail; }
const ShotTrail& World::shotTrail() const { return *parts->shotTrail; }
Sky& World::sky() { return *parts->sky; }
const Sky& World::sky() const { return *parts->sky; }
EffectLayer& World::effects() { return *parts->effects; }
const EffectLayer& World::effects() const { return *parts->effects; }
GameSounds& World::sounds() { return *parts->sounds; }
const GameSounds& World::sounds() const { return *parts->sounds; }
TurnInput& World::turnInput() { return *parts->turnInput; }
const TurnInput& World::turnInput() const { return *parts->turnInput; }
ComputerControl& World::computer() { return *parts->computer; }
const ComputerControl& World::computer() const { return *parts->computer; }
DisplayOptions& World::displayOptions() { return *parts->displayOptions; }
const DisplayOptions& World::displayOptions() const { return *parts->displayOptions; }
DamageNumbers& World::damageNumbers() { return *parts->damageNumbers; }
const DamageNumbers& World::damageNumbers() const { return *parts->damageNumbers; }
KeysCard& World::keysCard() { return *parts->keysCard; }
const KeysCard& World::keysCard() const { return *parts->keysCard; }
Overlay& World::overlay() { return *parts->overlay; }
const Overlay& World::overlay() const { return *parts->overlay; }

std::size_t World::textureCount() const { return parts ? parts->textureList.size() : 0; }

std::size_t World::modelMeshCount() const { return parts ? parts->modelMeshes.size() : 0; }

ShaderProgram& World::litProgram() { return parts->litPrograms->lit; }

const ShaderProgram& World::litProgram() const { return parts->litPrograms->lit; }

std::vector<std::string> World::filledHolders() const
{
    std::vector<std::string> names;
    if (parts)
        for (const Holder* holder : parts->list)
            if (holder->filled())
                names.push_back(holder->name);
    return names;
}

const char* World::objectName(const SceneObject* object) const
{
    if (object == nullptr || !parts)
        return "other";
    if (parts->match.get() != nullptr && object == parts->match->shell.get())
        return "shell";
    for (const Holder* holder : parts->list)
        if (holder->object == object)
            return holder->name;
    return "other";
}
