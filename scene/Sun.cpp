/*
 * Sets up a depth texture and its framebuffer once, then refills the texture on each render by
 * calling renderDepth on the scene's objects from a fixed light view. depthMVP places those draws
 * and depthBiasMVP finds the same points again in the lit draws, so the second is derived from the
 * first. Lit draws read the map, so the sun has to render before them.
 */
#include "scene/Sun.h"

#include "gfx/FramebufferStatus.h"
#include "gfx/ShaderProgram.h"
#include "scene/Input.h"
#include "scene/RenderProbe.h"
#include "scene/Scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <iostream>

Sun::Sun(Scene* scene, const Mesh* mesh, ShaderProgram* shadowProgram, const glm::mat4& model)
    : SceneObject(scene, mesh, shadowProgram, model, 0)
{
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer.id());

    glBindTexture(GL_TEXTURE_2D, shadowMap.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, ShadowMapSize, ShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LESS);
    // A complete mip chain from the start, so the map is complete before the first pass.
    glGenerateMipmap(GL_TEXTURE_2D);

    glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, shadowMap.id(), 0);
    // Depth only: with no colour attachment the draw and read buffers must be
    // none, or the framebuffer is incomplete before the first pass sets them.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);

    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Sun::update(double) {}

// The shadow pass draws objects through their own depth arrays, so the sun needs no lit vertex
// array.
void Sun::prepare(ShaderProgram* newProgram) { program = newProgram; }

glm::vec4 Sun::lightColor() { return glm::vec4(1.0f, 1.0f, 1.0f, 1.0f); }

glm::vec4 Sun::lightPower() { return glm::vec4(45.0f, 45.0f, 45.0f, 1.0f); }

glm::vec3 Sun::lightPosition() { return glm::vec3(0.0f, 0.0f, 5.0f); }

namespace {

glm::mat4 lightClipFromWorld()
{
    const float horizontal = -3.14f;
    const double vertical = -1.57;
    // About a quarter turn down, which makes direction roughly (0, 0, -1). World z as the up
    // vector would be parallel to that and break lookAt; right is about (1, 0, 0), so the cross
    // product gives an up near (0, 1, 0).
    const glm::vec3 direction(static_cast<float>(std::cos(vertical) * std::sin(horizontal)),
                              static_cast<float>(std::cos(vertical) * std::cos(horizontal)),
                              static_cast<float>(std::sin(vertical)));
    const float rightAngle = -4.71f;
    const glm::vec3 right(std::sin(rightAngle), std::cos(rightAngle), 0.0f);
    const glm::vec3 up = glm::cross(right, direction);

    const glm::vec3 eye(0.0f, 0.0f, 10.0f);
    const glm::mat4 view = glm::lookAt(eye, eye + direction, up);
    // The last two values are distances down from the eye at z = 10: -35 reaches up to z = 45 and
    // 15 reaches down to z = -5.
    const glm::mat4 projection = glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, -35.0f, 15.0f);
    return projection * view * glm::mat4(1.0f);
}

} // namespace

// Both are fixed: worked out once, on the first call.
glm::mat4 Sun::depthMVP()
{
    static const glm::mat4 value = lightClipFromWorld();
    return value;
}

glm::mat4 Sun::depthBiasMVP()
{
    // Each row written here is a matrix column, the last being the offset. Halving and adding 0.5
    // turns -1..1 into 0..1: the world origin, 10 below the eye, has clip depth 0.8 and lands near
    // (0.5, 0.5, 0.9).
    const glm::mat4 bias(0.5f, 0.0f, 0.0f, 0.0f,
                         0.0f, 0.5f, 0.0f, 0.0f,
                         0.0f, 0.0f, 0.5f, 0.0f,
                         0.5f, 0.5f, 0.5f, 1.0f);
    static const glm::mat4 value = bias * depthMVP();
    return value;
}

void Sun::render()
{
    glUseProgram(program->id());
    const glm::mat4 mvp = depthMVP();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer.id());
    glUniformMatrix4fv(program->locations().depthMVP, 1, GL_FALSE, glm::value_ptr(mvp));
    glViewport(0, 0, ShadowMapSize, ShadowMapSize);
    RenderProbe* probe = scene->probe;
    probed(probe, ShadowMapClearPart, nullptr, [] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawBuffer(GL_NONE);
    });

    for (unsigned i = 0; i < scene->objectCount(); ++i) {
        SceneObject* object = scene->getObject(i).get();
        probed(probe, DepthDrawPart, object, [this, object] { object->renderDepth(program); });
    }

    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        std::cout << "Sun: " << framebufferStatusName(status) << std::endl;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The minifying filter reads the smaller levels, which would still hold the previous pass's
    // depths without this step.
    probed(probe, ShadowMapMipmapsPart, nullptr, [this] {
        glBindTexture(GL_TEXTURE_2D, shadowMap.id());
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    });

    // The viewport still has the map's size, so it is set back to the window's, in pixels, for the
    // draws that follow.
    int width = 0;
    int height = 0;
    scene->input->framebufferSize(width, height);
    glViewport(0, 0, width, height);
}
