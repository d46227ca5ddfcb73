// scene_shot: builds a small world from generated assets (a height-map ground,
// a flat water sheet over its low parts, a shell, a ball and two box tanks),
// renders it with the game's shader files in an 800 x 600 window and writes
// the frame as a PPM image.
//
//   scene_shot [output.ppm] [--view game|overview|shore|lake] [--frames N]
//
// --frames N renders N more frames after the picture and prints the mean
// time per frame, split into the shadow pass and the lit pass.
// Run from a folder one level below the repository root.
#include "ProceduralAssets.h"
#include "Screenshot.h"

#include "app/GlfwInput.h"
#include "app/GlobalGlState.h"
#include "game/Gun.h"
#include "game/Tank.h"
#include "game/Terrain.h"
#include "game/Turret.h"
#include "gfx/Gl.h"
#include "gfx/HeightGrid.h"
#include "gfx/Mesh.h"
#include "gfx/ShaderProgram.h"
#include "gfx/Sphere.h"
#include "gfx/Texture.h"
#include "scene/Camera.h"
#include "scene/Keys.h"
#include "scene/Scene.h"
#include "scene/Sun.h"
#include "scene/Units.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;
constexpr int MapSize = 200;              // samples per side: 20 x 20 world units
constexpr float GridSpacing = 0.1f;
constexpr unsigned char WaterLevel = 89;  // 0.35 in height units
constexpr int TextureSize = 64;
constexpr int GroundColorMode = 3;
constexpr int WaterColorMode = 4;
constexpr int ShellColorMode = 1;
constexpr int PlainColorMode = 0;

struct Options {
    std::string output = "scene_shot.ppm";
    std::string view = "game";
    int frames = 0;
};

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--view" && k + 1 < argc)
            options.view = argv[++k];
        else if (arg == "--frames" && k + 1 < argc)
            options.frames = std::atoi(argv[++k]);
        else
            options.output = arg;
    }
    return options;
}

// Places the camera; "game" keeps the game's starting view.
void aimCamera(Camera& camera, const std::string& view)
{
    if (view == "overview") {
        camera.position = glm::vec3(0.0f, -10.5f, 8.5f);
        camera.verticalAngle = -3.14f + 0.72f;
    } else if (view == "shore") {
        camera.position = glm::vec3(-1.5f, -3.5f, 2.0f);
        camera.horizontalAngle = 3.14f - 0.35f;
        camera.verticalAngle = -3.14f + 0.3f;
    } else if (view == "lake") {
        // The light's mirror image in the lake is in view: the glint.
        camera.position = glm::vec3(-6.7f, 7.55f, 3.5f);
        camera.horizontalAngle = -0.72f;
        camera.verticalAngle = -3.14f + 0.45f;
    } else if (view != "game") {
        throw std::runtime_error("Unknown view " + view);
    }
    const glm::vec3 direction = camera.direction();
    camera.view = glm::lookAt(camera.position, camera.position + direction, glm::cross(camera.right(), direction));
}

// A tank's model matrix standing at world (x, y) on the ground, turned by
// `heading` degrees about its up axis (the model frame is y-up).
glm::mat4 tankPlacement(const Terrain& ground, float x, float y, float heading)
{
    glm::mat4 m = glm::rotate(glm::mat4(1.0f), 90.0f * DegreesToRadians, glm::vec3(1.0f, 0.0f, 0.0f));
    m = glm::translate(m, glm::vec3(x, ground.heightAt(x, y), -y));
    return glm::rotate(m, heading * DegreesToRadians, glm::vec3(0.0f, 1.0f, 0.0f));
}

struct TerrainMesh {
    std::vector<float> heights;
    std::unique_ptr<Mesh> mesh;
};

TerrainMesh buildTerrainMesh(const Bitmap& bitmap, const Texture* texture)
{
    TerrainMesh result;
    MeshArrays arrays;
    generateHeightGrid(bitmap.width, bitmap.height, bitmap.bitsPerPixel, bitmap.pixels, GridSpacing, result.heights,
                       arrays);
    result.mesh = std::make_unique<Mesh>(arrays, texture);
    return result;
}

// Wall-clock and processor time of a stretch of work, in milliseconds. The
// processor time (all threads of the process) is the steadier figure on a
// machine that is busy with other work.
struct Stopwatch {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    std::clock_t cpu = std::clock();

    double wallMs() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
    }
    double cpuMs() const { return 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC; }
};

// Renders `frames` frames as the game does (clear, shadow pass, lit pass,
// swap) and prints the mean time per frame and per pass.
void timeFrames(Scene& scene, Sun& sun, GLFWwindow* window, int frames)
{
    double wall = 0.0;
    double cpu = 0.0;
    double shadowCpu = 0.0;
    for (int k = 0; k < frames; ++k) {
        const Stopwatch frame;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const Stopwatch shadowPass;
        sun.render();
        glFinish();
        shadowCpu += shadowPass.cpuMs();
        for (unsigned i = 0; i < scene.objectCount(); ++i)
            if (scene.getObject(i).get() != &sun)
                scene.getObject(i)->render();
        glfwSwapBuffers(window);
        glFinish();
        wall += frame.wallMs();
        cpu += frame.cpuMs();
    }
    std::cout << "Mean over " << frames << " frames: " << wall / frames << " ms wall, " << cpu / frames
              << " ms processor (shadow pass " << shadowCpu / frames << " ms processor)" << std::endl;
}

int run(const Options& options, GLFWwindow* window)
{
    GlfwInput input(window);
    ShaderProgram shadowProgram("../shader/shadow.vert", "../shader/shadow.frag");
    ShaderProgram genericProgram("../shader/generic.vert", "../shader/generic.frag");
    ShaderProgram* generic = &genericProgram;

    std::string pattern = (std::filesystem::temp_directory_path() / "scene_shot_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("Could not make a temporary folder");
    const std::filesystem::path folder = pattern;
    writeWaterTexture((folder / "water.bmp").string(), TextureSize);
    writeShellTexture((folder / "shell.bmp").string(), TextureSize);
    Texture waterTexture((folder / "water.bmp").string());
    Texture shellTexture((folder / "shell.bmp").string());
    std::filesystem::remove_all(folder);

    Scene scene;
    scene.input = &input;

    TerrainMesh groundParts = buildTerrainMesh(makeHeightMap(MapSize), nullptr);
    TerrainMesh waterParts = buildTerrainMesh(makeFlatMap(MapSize, WaterLevel), &waterTexture);
    auto ground = std::make_shared<Terrain>(MapSize, MapSize, GridSpacing, groundParts.heights, &scene,
                                            groundParts.mesh.get(), generic, GroundColorMode);
    auto water = std::make_shared<Terrain>(MapSize, MapSize, GridSpacing, waterParts.heights, &scene,
                                           waterParts.mesh.get(), generic, WaterColorMode);

    MeshArrays sphere;
    generateSphere(sphere);
    Mesh shellMesh(sphere, &shellTexture);
    sphere.normals = sphere.positions; // a unit sphere: the outward normal is the position
    Mesh ballMesh(sphere, nullptr);
    auto shell = std::make_shared<SceneObject>(
        &scene, &shellMesh, generic,
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(-0.8f, -2.5f, 1.5f)), glm::vec3(0.12f)),
        ShellColorMode);
    shell->prepare(generic);
    auto ball = std::make_shared<SceneObject>(
        &scene, &ballMesh, generic,
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.8f, 1.0f, 1.7f)), glm::vec3(0.6f)), PlainColorMode);
    ball->prepare(generic);

    // Box tanks in the game's model frame: y up, the gun along -x.
    Mesh hullMesh(makeBox(glm::vec3(1.6f, 0.4f, 0.9f), glm::vec3(0.0f, 0.2f, 0.0f)), nullptr);
    Mesh turretMesh(makeBox(glm::vec3(0.7f, 0.3f, 0.6f), glm::vec3(0.0f, 0.55f, 0.0f)), nullptr);
    Mesh gunMesh(makeBox(glm::vec3(0.9f, 0.08f, 0.08f), glm::vec3(-0.75f, 0.58f, 0.0f)), nullptr);
    auto makeTank = [&](float x, float y, float heading, double health) {
        auto gun = std::make_shared<Gun>(&scene, &gunMesh, generic, glm::mat4(1.0f));
        auto turret = std::make_shared<Turret>(&scene, &turretMesh, generic, glm::mat4(1.0f));
        auto tank = std::make_shared<Tank>(gun, turret, &scene, &hullMesh, generic,
                                           tankPlacement(*ground, x, y, heading));
        tank->health = health;
        return tank;
    };
    auto healthyTank = makeTank(-3.0f, 0.0f, 180.0f, 1.0);
    auto hurtTank = makeTank(3.0f, 0.0f, 0.0f, 0.3);

    auto camera = std::make_shared<Camera>(&input);
    aimCamera(*camera, options.view);
    auto sun = std::make_shared<Sun>(&scene, nullptr, &shadowProgram, glm::mat4(1.0f));

    scene.sun = sun.get();
    scene.ground = ground.get();
    scene.water = water.get();
    scene.setCamera(camera);
    for (const auto& object : std::initializer_list<std::shared_ptr<SceneObject>>{
             sun, camera, ground, healthyTank, hurtTank, ball, shell, water})
        scene.add(object);

    setGlobalGlState(WindowWidth, WindowHeight);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene.render();
    glFinish();
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    const bool written = writeScreenshot(options.output, width, height);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        std::cerr << "OpenGL Error: " << glewGetErrorString(error) << std::endl;
    if (!written) {
        std::cerr << "Could not write " << options.output << std::endl;
        return 1;
    }
    std::cout << "Wrote " << options.output << " (" << width << " x " << height << ")" << std::endl;

    if (options.frames > 0)
        timeFrames(scene, *sun, window, options.frames);
    return error == GL_NO_ERROR ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);
    if (glfwInit() == GLFW_FALSE) {
        std::cerr << "scene_shot needs a display" << std::endl;
        return 1;
    }
    GLFWwindow* window = glfwCreateWindow(WindowWidth, WindowHeight, "scene_shot", nullptr, nullptr);
    if (window == nullptr) {
        std::cerr << "Could not create the window" << std::endl;
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    int status = 1;
    if (glewInit() != GLEW_OK || !GLEW_VERSION_3_3) {
        std::cerr << "OpenGL 3.3 is not available" << std::endl;
    } else {
        glGetError();
        try {
            status = run(options, window);
        } catch (const std::exception& error) {
            std::cerr << "scene_shot: " << error.what() << std::endl;
        }
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return status;
}
