#pragma once
#include "gfx/Mesh.h"
#include "gfx/MeshArrays.h"
#include "gfx/ShaderProgram.h"
#include "scene/Camera.h"
#include "scene/LitPrograms.h"
#include "scene/Scene.h"
#include "scene/Sun.h"
#include "tools/scripted/ScriptedInput.h"

#include <glm/glm.hpp>
#include <glm/gtc/type_precision.hpp>

#include <memory>
#include <string>
#include <vector>

class Texture;

// A flat four-cornered patch: corner, corner + u, corner + u + v, corner + v;
// one normal for all four; uvs (0, 0), (1, 0), (1, 1), (0, 1).
MeshArrays quadArrays(const glm::vec3& corner, const glm::vec3& u, const glm::vec3& v, const glm::vec3& normal);

// A 24-bit BMP of `width` x 1 pixels, each given as (red, green, blue), written
// to `path`.
void writeRowBitmap(const std::string& path, const std::vector<glm::u8vec3>& pixels);

// A small world drawn into the test window's 800 x 600 back buffer with the
// game's shader files: the sun (first in the scene), the camera (second,
// aimed from (0, -6, 8) at the origin), and whatever a test adds; the
// lit program paired with its variants as the game pairs them. Global
// state as the game sets it: depth test and alpha blending on.
class RenderWorld {
public:
    RenderWorld();
    ~RenderWorld();

    // A plain object with its own mesh, prepared and appended to the scene.
    std::shared_ptr<SceneObject> add(const MeshArrays& arrays, int colorMode, const Texture* texture = nullptr);
    // A mesh owned by the world, for objects a test builds itself.
    const Mesh* keepMesh(const MeshArrays& arrays, const Texture* texture = nullptr);

    // Clears colour and depth, then renders the scene (shadow pass, lit pass).
    void renderFrame();
    // The colour of the back buffer where `world` lands, averaged over 3 x 3 pixels.
    glm::vec3 colorAt(const glm::vec3& world) const;
    // Window pixel (x from the left, y from the bottom) where `world` lands.
    glm::ivec2 pixelOf(const glm::vec3& world) const;

    std::vector<std::unique_ptr<Mesh>> meshes;
    ShaderProgram shadowProgram{"../shader/shadow.vert", "../shader/shadow.frag"};
    // The game's lit program and its variants, handed to the scene as the game does.
    LitPrograms litPrograms;
    ShaderProgram& litProgram = litPrograms.lit;
    ShaderProgram& calmProgram = litPrograms.calm;
    ShaderProgram& plainProgram = litPrograms.plain;
    ShaderProgram& calmPlainProgram = litPrograms.calmPlain;
    ScriptedInput input;
    Scene scene;
    std::shared_ptr<Camera> camera;
    std::shared_ptr<Sun> sun;
};

// Brightness as the eye sees it, 0 to 1.
float luminance(const glm::vec3& rgb);
