/*
 * Draws small test scenes into the back buffer and reads colours back from it. The constructor
 * wires camera, sun and programs into the scene, add appends objects after them, and renderFrame
 * draws. Only then does colorAt have a picture to read: it maps a world point through the camera
 * to a pixel. The world owns the meshes and its objects get bare pointers to them, so an object
 * must not be drawn after the world is gone.
 */
#include "support/RenderWorld.h"

#include "gfx/GlobalGlState.h"
#include "gfx/Gl.h"
#include "tools/support/BmpWriter.h"
#include "tools/support/WriteFile.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {
constexpr int Width = 800;
constexpr int Height = 600;
}

MeshArrays quadArrays(const glm::vec3& corner, const glm::vec3& u, const glm::vec3& v, const glm::vec3& normal)
{
    MeshArrays quad;
    for (const glm::vec3& p : {corner, corner + u, corner + u + v, corner + v}) {
        quad.positions.insert(quad.positions.end(), {p.x, p.y, p.z});
        quad.normals.insert(quad.normals.end(), {normal.x, normal.y, normal.z});
    }
    quad.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    // Two triangles share the diagonal from corner to corner + u + v; both wind counter-clockwise
    // seen from the side that cross(u, v) points to.
    quad.indices = {0, 1, 2, 0, 2, 3};
    return quad;
}

void writeRowBitmap(const std::string& path, const std::vector<glm::u8vec3>& pixels)
{
    std::vector<unsigned char> bgr;
    // BMP stores blue first.
    for (const glm::u8vec3& p : pixels)
        bgr.insert(bgr.end(), {p.b, p.g, p.r});
    // An empty list means a width of 0, which encodeBgrBmp refuses with std::invalid_argument.
    writeFileBytes(path, encodeBgrBmp(static_cast<int>(pixels.size()), 1, bgr));
}

RenderWorld::RenderWorld()
{
    input.framebufferWidth = Width;
    input.framebufferHeight = Height;
    camera = std::make_shared<Camera>(&input);
    camera->view = glm::lookAt(glm::vec3(0, -6, 8), glm::vec3(0, 0, 0), glm::vec3(0, 0, 1));
    camera->projection = glm::perspective(glm::radians(45.0f), 800.0f / 600.0f, 0.1f, 50.0f);
    sun = std::make_shared<Sun>(&scene, nullptr, &shadowProgram, glm::mat4(1.0f));
    scene.input = &input;
    scene.sun = sun.get();
    scene.setCamera(camera);
    scene.add(sun);
    scene.add(camera);
    litPrograms.attachTo(scene);

    setGlobalGlState(Width, Height);
}

RenderWorld::~RenderWorld()
{
    // The context outlives this world, so the state is put back for the tests that follow.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
}

const Mesh* RenderWorld::keepMesh(const MeshArrays& arrays, const Texture* texture)
{
    // The unique_ptr keeps each mesh at its address while the vector grows, so pointers handed out
    // earlier stay valid.
    meshes.push_back(std::make_unique<Mesh>(arrays, texture));
    return meshes.back().get();
}

std::shared_ptr<SceneObject> RenderWorld::add(const MeshArrays& arrays, int colorMode, const Texture* texture)
{
    auto object
        = std::make_shared<SceneObject>(&scene, keepMesh(arrays, texture), &litProgram, glm::mat4(1.0f), colorMode);
    object->prepare(&litProgram);
    scene.add(object);
    return object;
}

void RenderWorld::renderFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene.render();
    glFinish();
}

glm::ivec2 RenderWorld::pixelOf(const glm::vec3& world) const
{
    const glm::vec3 window
        = glm::project(world, camera->view, camera->projection, glm::vec4(0.0f, 0.0f, Width, Height));
    // The cast drops the fraction: a point at x = 400.7 lies in pixel 400.
    return glm::ivec2(static_cast<int>(window.x), static_cast<int>(window.y));
}

glm::vec3 RenderWorld::colorAt(const glm::vec3& world) const
{
    const glm::ivec2 p = pixelOf(world);
    unsigned char rgb[3 * 3 * 3] = {};
    // A row is 9 bytes; the default alignment of 4 would start rows 12 bytes apart and write past
    // the 27 bytes of rgb.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // The block is centred on p, so p must lie at least one pixel inside the window's edge; GL
    // leaves pixels outside the window undefined.
    glReadPixels(p.x - 1, p.y - 1, 3, 3, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    glm::vec3 sum(0.0f);
    for (int k = 0; k < 9; ++k)
        sum += glm::vec3(rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2]);
    // Nine samples of up to 255 each: white sums to 2295 and gives 1.0.
    return sum / (9.0f * 255.0f);
}

// The weights add up to 1, so white gives 1, while pure green gives 0.7152.
float luminance(const glm::vec3& rgb) { return glm::dot(rgb, glm::vec3(0.2126f, 0.7152f, 0.0722f)); }
