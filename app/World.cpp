#include "app/World.h"

#include "app/DisplayOptions.h"
#include "app/Overlay.h"
#include "game/Gun.h"
#include "game/Match.h"
#include "game/Tank.h"
#include "game/Terrain.h"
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
#include "scene/Scene.h"
#include "scene/Sun.h"
#include "scene/Units.h"
#include "scene/WheelTrack.h"

#include <glm/gtc/matrix_transform.hpp>

#include <string>

namespace {

constexpr float GridSpacing = 0.1f;
constexpr int GroundColorMode = 3;
constexpr int WaterColorMode = 4;
constexpr int PlainColorMode = 0;
constexpr unsigned TrackMarkCapacity = 1000;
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

} // namespace

World::World() = default;

World::~World() { release(); }

void World::build(Input* input)
{
    scene = std::make_unique<Scene>();
    Scene* s = scene.get();

    shadowProgram = std::make_unique<ShaderProgram>("../shader/shadow.vert", "../shader/shadow.frag");
    genericProgram = std::make_unique<ShaderProgram>("../shader/generic.vert", "../shader/generic.frag");
    particleProgram = std::make_unique<ShaderProgram>("../shader/particle.vert", "../shader/particle.frag");
    ShaderProgram* generic = genericProgram.get();

    {
        MeshArrays sphere;
        generateSphere(sphere);
        auto sunTexture = std::make_unique<Texture>("../texture/Sun.bmp");
        bulletMesh = std::make_unique<Mesh>(sphere, sunTexture.get());
        textureList.push_back(std::move(sunTexture));
    }
    {
        const TerrainParts parts = loadHeightMap("../texture/heightmap.bmp");
        groundMesh = std::make_unique<Mesh>(parts.arrays, nullptr);
        ground = std::make_shared<Terrain>(parts.width, parts.height, GridSpacing, parts.heights, s, groundMesh.get(),
                                           generic, GroundColorMode);
    }
    {
        const TerrainParts parts = loadHeightMap("../texture/watermap.bmp");
        auto waterTexture = std::make_unique<Texture>("../texture/water.bmp");
        waterMesh = std::make_unique<Mesh>(parts.arrays, waterTexture.get());
        textureList.push_back(std::move(waterTexture));
        water = std::make_shared<Terrain>(parts.width, parts.height, GridSpacing, parts.heights, s, waterMesh.get(),
                                          generic, WaterColorMode);
    }

    const glm::vec3 xAxis(1.0f, 0.0f, 0.0f);
    const glm::vec3 yAxis(0.0f, 1.0f, 0.0f);
    const float hA = ground->heightAt(-StartX, 0.0f);
    const float hB = ground->heightAt(StartX, 0.0f);
    glm::mat4 placeA = glm::rotate(glm::mat4(1.0f), QuarterTurnDegrees * DegreesToRadians, xAxis);
    placeA = glm::translate(placeA, glm::vec3(-StartX, hA, 0.0f));
    placeA = glm::rotate(placeA, HalfTurnDegrees * DegreesToRadians, yAxis);
    glm::mat4 placeB = glm::rotate(glm::mat4(1.0f), QuarterTurnDegrees * DegreesToRadians, xAxis);
    placeB = glm::translate(placeB, glm::vec3(StartX, hB, 0.0f));

    std::size_t first = modelMeshes.size();
    importModel("../texture/Tiger/gun.obj", modelMeshes);
    requireModelMeshes(modelMeshes, first);
    auto gunA = std::make_shared<Gun>(s, modelMeshes[first].get(), generic, glm::mat4(1.0f));
    auto gunB = std::make_shared<Gun>(s, modelMeshes[first].get(), generic, glm::mat4(1.0f));
    attachParts(modelMeshes, first, s, generic, *gunA, *gunB);

    first = modelMeshes.size();
    importModel("../texture/Tiger/turret.obj", modelMeshes);
    requireModelMeshes(modelMeshes, first);
    auto turretA = std::make_shared<Turret>(s, modelMeshes[first].get(), generic, glm::mat4(1.0f));
    auto turretB = std::make_shared<Turret>(s, modelMeshes[first].get(), generic, glm::mat4(1.0f));
    attachParts(modelMeshes, first, s, generic, *turretA, *turretB);

    first = modelMeshes.size();
    importModel("../texture/Tiger/body.obj", modelMeshes);
    requireModelMeshes(modelMeshes, first);
    firstTank = std::make_shared<Tank>(gunA, turretA, s, modelMeshes[first].get(), generic, placeA);
    secondTank = std::make_shared<Tank>(gunB, turretB, s, modelMeshes[first].get(), generic, placeB);
    attachParts(modelMeshes, first, s, generic, *firstTank, *secondTank);

    turretA->addChild(gunA);
    turretB->addChild(gunB);

    camera = std::make_shared<Camera>(input);
    sun = std::make_shared<Sun>(s, nullptr, shadowProgram.get(), glm::mat4(1.0f));
    wheelTrack = std::make_shared<WheelTrack>(TrackMarkCapacity, s, nullptr, particleProgram.get(), glm::mat4(1.0f));

    match = std::make_unique<Match>(s, bulletMesh.get(), generic);
    match->addTank(firstTank);
    match->addTank(secondTank);
    firstTank->active = true;

    s->sun = sun.get();
    s->input = input;
    s->water = water.get();
    s->ground = ground.get();
    s->setCamera(camera);
    s->wheelTrack = wheelTrack.get();

    s->add(sun);
    s->add(camera);
    s->add(ground);
    s->add(firstTank);
    s->add(secondTank);
    s->add(wheelTrack);
    s->add(water);

    displayOptions = std::make_unique<DisplayOptions>(s, WindowTitle, &textureList);
    overlay = std::make_unique<Overlay>(s, match.get());
}

void World::release()
{
    overlay.reset();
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
    particleProgram.reset();
    genericProgram.reset();
    shadowProgram.reset();
    textureList.clear();
    match.reset();
    scene.reset();
    displayOptions.reset();
}
