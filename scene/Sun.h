#pragma once
#include "gfx/Framebuffer.h"
#include "gfx/TextureName.h"
#include "scene/SceneObject.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// The fixed light of the world and owner of the shadow map.
//
// The shadow map is a 1024 x 1024 GL_DEPTH_COMPONENT24 texture (linear,
// mip-mapped, clamped to edge, compare mode GL_COMPARE_REF_TO_TEXTURE with
// GL_LESS) attached to a framebuffer of its own with no colour buffer. The
// lit pass samples it on unit ShadowMapUnit through a shadow sampler.
//
// `render` is the depth pass: it redraws the whole map every frame from every
// object of the scene, from straight above through an orthographic box
// covering world x and y in [-10, 10] and z in [-5, 45], regenerates the
// map's mip-maps, then rebinds framebuffer 0 with the viewport set to the
// window's framebuffer size. An incomplete framebuffer prints one line
// "Sun: " + the status found (e.g. "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT") on
// standard output; pending GL errors are left for the frame loop to report.
// The map's clear, each object's depth draw and the mip-maps are the parts
// the scene's probe sees (RenderProbe.h).
class Sun : public SceneObject {
public:
    static constexpr GLsizei ShadowMapSize = 1024;

    Sun(Scene* scene, const Mesh* mesh, ShaderProgram* shadowProgram, const glm::mat4& model);

    void render() override;
    void update(double dt) override;
    void prepare(ShaderProgram* newProgram) override; // stores the program only

    static glm::vec4 lightColor();    // (1, 1, 1, 1)
    static glm::vec4 lightPower();    // (45, 45, 45, 1)
    static glm::vec3 lightPosition(); // (0, 0, 5), world space
    static glm::mat4 depthMVP();      // world to the light's clip space
    static glm::mat4 depthBiasMVP();  // world to shadow-map (s, t, depth) in [0, 1]

    // The shadow map's framebuffer and depth texture, owned by the sun.
    GLuint framebuffer() const { return shadowFramebuffer.id(); }
    GLuint depthTexture() const { return shadowMap.id(); }

private:
    Framebuffer shadowFramebuffer;
    TextureName shadowMap;
};
