#pragma once
#include "gfx/VertexArray.h"
#include "scene/SceneObject.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>

// The files the sky reads at start-up, relative to the working directory.
struct SkyFiles {
    std::string vertexShader = "../shader/sky.vert";
    std::string fragmentShader = "../shader/sky.frag";
};

// The sky behind the world: a colour by the elevation of each pixel's view
// ray, from a pale horizon to a deep blue zenith (see sky.frag), so it
// follows the camera's pitch. It only fills what the world has left empty.
//
// `render` draws one triangle over the whole framebuffer at the far plane
// with the depth test on, GL_LEQUAL and depth writes off: it passes only
// where the depth buffer still holds the clear value 1, so whatever was drawn
// before it stays exactly as it was, and it hides nothing drawn after it.
// Polygons are filled whatever the polygon mode (a wire-frame sky would be
// one diagonal). It restores what it changed afterwards (SavedGlState). It
// casts no shadow (renderDepth draws nothing), and `update` does nothing.
//
// Owns its program (built by the constructor, which throws the shader
// program's messages) and an empty vertex array. Needs the GL context current
// from construction to destruction.
class Sky : public SceneObject {
public:
    explicit Sky(Scene* scene, const SkyFiles& files = SkyFiles());

    void render() override;
    void renderDepth(ShaderProgram* depthProgram) override;
    void update(double dt) override;
    void prepare(ShaderProgram* newProgram) override; // keeps its own program

    // Clip space to world directions for a camera with `view` and
    // `projection`: a point (x, y, 1, 1) on the far plane maps to a
    // homogeneous vector whose xyz / w points from the eye along the ray
    // through it. The view's translation plays no part.
    static glm::mat4 rayMatrix(const glm::mat4& view, const glm::mat4& projection);
    // The unit world direction of the ray through clip point (x, y).
    static glm::vec3 rayThrough(const glm::mat4& rays, float x, float y);

private:
    std::unique_ptr<ShaderProgram> ownProgram;
    VertexArray emptyArray; // bound for the attribute-less draw
};
