#include "bench/StartupBench.h"

#include "app/DisplayOptions.h"
#include "app/GlobalGlState.h"
#include "app/Overlay.h"
#include "app/World.h"
#include "bench/BenchWindow.h"
#include "bench/Clock.h"
#include "bench/Report.h"
#include "game/Match.h"
#include "gfx/Bitmap.h"
#include "gfx/Gl.h"
#include "gfx/HeightGrid.h"
#include "gfx/Mesh.h"
#include "gfx/MeshArrays.h"
#include "gfx/ModelImport.h"
#include "gfx/ShaderProgram.h"
#include "gfx/Sphere.h"
#include "gfx/Texture.h"
#include "scene/Scene.h"
#include "scene/Sun.h"
#include "scene/WheelTrack.h"
#include "support/ScriptedInput.h"
#include "tools/support/ProcessMemory.h"

#include <GLFW/glfw3.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float GridSpacing = 0.1f;         // as the world builds its terrains
constexpr unsigned TrackMarkCapacity = 1000;

// The game's first turn of the frame loop; the step is the time since glfwInit.
void firstFrame(GLFWwindow* window, World& world)
{
    const double step = glfwGetTime();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    world.displayOptions->update(step);
    world.match->update(step);
    world.scene->update(step);
    world.scene->render();
    if (world.overlay)
        world.overlay->draw();
    glGetError();
    glfwSwapBuffers(window);
    glFinish();
}

// Reports the step's duration ("phase.<name>") and the resident memory it
// added ("memory.<name>", bytes; negative when it freed more than it took).
template <typename Step> void timed(const char* name, Step step)
{
    const double before = static_cast<double>(residentBytes());
    const double t = monotonicSeconds();
    step();
    glFinish(); // uploads count once the driver holds them
    report(std::string("phase.") + name, monotonicSeconds() - t);
    report(std::string("memory.") + name, static_cast<double>(residentBytes()) - before);
}

void heightGrid(const char* path, MeshArrays& arrays)
{
    Bitmap bitmap;
    readBitmap(path, bitmap);
    std::vector<float> heights;
    generateHeightGrid(bitmap.width, bitmap.height, bitmap.bitsPerPixel, bitmap.pixels, GridSpacing, heights, arrays);
}

void phases(GLFWwindow* window)
{
    std::unique_ptr<ShaderProgram> shadow, generic, particle;
    timed("shader-programs", [&] {
        shadow = std::make_unique<ShaderProgram>("../shader/shadow.vert", "../shader/shadow.frag");
        generic = std::make_unique<ShaderProgram>("../shader/generic.vert", "../shader/generic.frag");
        particle = std::make_unique<ShaderProgram>("../shader/particle.vert", "../shader/particle.frag");
    });

    MeshArrays sphere;
    std::vector<std::unique_ptr<Texture>> textures;
    std::unique_ptr<Mesh> sphereMesh, groundMesh, waterMesh;
    timed("sphere-generation", [&] { generateSphere(sphere); });
    timed("sun-texture", [&] { textures.push_back(std::make_unique<Texture>("../texture/Sun.bmp")); });
    timed("sphere-upload", [&] { sphereMesh = std::make_unique<Mesh>(sphere, textures[0].get()); });

    MeshArrays ground, water;
    timed("ground-grid", [&] { heightGrid("../texture/heightmap.bmp", ground); });
    timed("ground-upload", [&] { groundMesh = std::make_unique<Mesh>(ground, nullptr); });
    timed("water-grid", [&] { heightGrid("../texture/watermap.bmp", water); });
    timed("water-texture", [&] { textures.push_back(std::make_unique<Texture>("../texture/water.bmp")); });
    timed("water-upload", [&] { waterMesh = std::make_unique<Mesh>(water, textures[1].get()); });

    std::vector<std::unique_ptr<Mesh>> models;
    timed("import-gun", [&] { importModel("../texture/Tiger/gun.obj", models); });
    timed("import-turret", [&] { importModel("../texture/Tiger/turret.obj", models); });
    timed("import-body", [&] { importModel("../texture/Tiger/body.obj", models); });

    Scene scene;
    std::unique_ptr<Sun> sun;
    std::unique_ptr<WheelTrack> track;
    std::unique_ptr<DisplayOptions> options;
    std::unique_ptr<Overlay> overlay;
    timed("shadow-map", [&] { sun = std::make_unique<Sun>(&scene, nullptr, shadow.get(), glm::mat4(1.0f)); });
    timed("track-mark-pool", [&] {
        track = std::make_unique<WheelTrack>(TrackMarkCapacity, &scene, nullptr, particle.get(), glm::mat4(1.0f));
    });
    timed("display-options", [&] { options = std::make_unique<DisplayOptions>(&scene, WindowTitle, &textures); });
    timed("overlay", [&] { overlay = std::make_unique<Overlay>(&scene, nullptr); });
    overlay.reset();
    options.reset();
    track.reset();
    sun.reset();

    models.clear();
    waterMesh.reset();
    groundMesh.reset();
    sphereMesh.reset();
    textures.clear();
    particle.reset();
    generic.reset();
    shadow.reset();
    report("resident-before-world", residentBytes());

    ScriptedInput input(BenchWidth, BenchHeight);
    World world;
    timed("world-build", [&] { world.build(&input); });
    setGlobalGlState(BenchWidth, BenchHeight);
    timed("first-frame", [&] { firstFrame(window, world); });
    timed("second-frame", [&] { firstFrame(window, world); });
    report("resident-after-frames", residentBytes());
}

// Runs `body` in a bench window, reporting the moment the context is ready.
template <typename Body> int inWindow(bool loadGl, Body body)
{
    return runInBenchWindow(loadGl, [&](GLFWwindow* window) {
        report("context", monotonicSeconds());
        body(window);
        return 0;
    });
}

} // namespace

int runStartupGame()
{
    return inWindow(true, [](GLFWwindow* window) {
        ScriptedInput input(BenchWidth, BenchHeight);
        World world;
        world.build(&input);
        report("world", monotonicSeconds());
        setGlobalGlState(BenchWidth, BenchHeight);
        firstFrame(window, world);
        report("first-frame", monotonicSeconds());
    });
}

int runStartupBare()
{
    return inWindow(false, [](GLFWwindow* window) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(window);
        glFinish();
        report("first-frame", monotonicSeconds());
    });
}

int runStartupPhases()
{
    return inWindow(true, [](GLFWwindow* window) { phases(window); });
}
