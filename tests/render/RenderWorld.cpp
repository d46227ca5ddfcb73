/*
 * Builds a small lit scene in an 800 by 600 frame and reads colours back from it, so that a test
 * can ask what a given world point looks like. The constructor wires input, camera, sun and scene
 * together, and add() puts further objects in. renderFrame() has to run before colorAt(), which
 * projects a point with the same camera and samples the frame just drawn.
 */
#include "RenderWorld.h"

#include "app/GlobalGlState.h"
#include "gfx/Gl.h"

#include <glm/gtc/matrix_transform.hpp>

#include <fstream>
#include <stdexcept>

namespace {
constexpr int Width = 800;
constexpr int Height = 600;
}

// Corners run around the quad, so both triangles share the diagonal from corner to corner + u + v
// and are counter-clockwise seen from the side cross(u, v) points to. The normal is stored as
// given, not derived from u and v.
MeshArrays quadArrays(const glm::vec3& corner, const glm::vec3& u, const glm::vec3& v, const glm::vec3& normal)
{
    MeshArrays quad;
    for (const glm::vec3& p : {corner, corner + u, corner + u + v, corner + v}) {
        quad.positions.insert(quad.positions.end(), {p.x, p.y, p.z});
        quad.normals.insert(quad.normals.end(), {normal.x, normal.y, normal.z});
    }
    quad.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    quad.indices = {0, 1, 2, 0, 2, 3};
    return quad;
}

void writeRowBitmap(const std::string& path, const std::vector<glm::u8vec3>& pixels)
{
    const std::uint32_t width = static_cast<std::uint32_t>(pixels.size());
    // BMP rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes, and (72 + 31) / 32 * 4
    // gives 12.
    const std::uint32_t row = (width * 24 + 31) / 32 * 4;
    std::vector<unsigned char> bytes(54 + row, 0);
    auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int k = 0; k < 4; ++k)
            bytes[at + k] = static_cast<unsigned char>(value >> (8 * k));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, 1);
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, row);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        bytes[54 + 3 * i] = pixels[i].b;
        bytes[54 + 3 * i + 1] = pixels[i].g;
        bytes[54 + 3 * i + 2] = pixels[i].r;
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

RenderWorld::RenderWorld()
{
    input.framebufferWidth = Width;
    input.framebufferHeight = Height;
    camera = std::make_shared<Camera>(&input);
    camera->view = glm::lookAt(glm::vec3(0, -6, 8), glm::vec3(0, 0, 0), glm::vec3(0, 0, 1));
    // The aspect ratio has to match Width and Height, which pixelOf() uses as its viewport.
    camera->projection = glm::perspective(glm::radians(45.0f), 800.0f / 600.0f, 0.1f, 50.0f);
    sun = std::make_shared<Sun>(&scene, nullptr, &shadowProgram, glm::mat4(1.0f));
    scene.input = &input;
    scene.sun = sun.get();
    scene.setCamera(camera);
    scene.add(sun);
    scene.add(camera);

    setGlobalGlState(Width, Height);
}

RenderWorld::~RenderWorld()
{
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // GL only flags a program for deletion while it is current, so it is unbound before the
    // members are destroyed.
    glUseProgram(0);
}

const Mesh* RenderWorld::keepMesh(const MeshArrays& arrays, const Texture* texture)
{
    // Each mesh has its own allocation, so pointers handed out earlier stay valid as more are
    // added.
    meshes.push_back(std::make_unique<Mesh>(arrays, texture));
    return meshes.back().get();
}

std::shared_ptr<SceneObject> RenderWorld::add(const MeshArrays& arrays, int colorMode, const Texture* texture)
{
    auto object
        = std::make_shared<SceneObject>(&scene, keepMesh(arrays, texture), &genericProgram, glm::mat4(1.0f), colorMode);
    object->prepare(&genericProgram);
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
    return glm::ivec2(static_cast<int>(window.x), static_cast<int>(window.y));
}

glm::vec3 RenderWorld::colorAt(const glm::vec3& world) const
{
    const glm::ivec2 p = pixelOf(world);
    unsigned char rgb[3 * 3 * 3] = {};
    // With the default alignment of 4, each 9-byte row would start 12 bytes after the last and
    // overrun the 27-byte array.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(p.x - 1, p.y - 1, 3, 3, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    glm::vec3 sum(0.0f);
    for (int k = 0; k < 9; ++k)
        sum += glm::vec3(rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2]);
    return sum / (9.0f * 255.0f);
}

float luminance(const glm::vec3& rgb) { return glm::dot(rgb, glm::vec3(0.2126f, 0.7152f, 0.0722f)); }
