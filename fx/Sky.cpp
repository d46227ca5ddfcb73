/*
 * Draws the sky as one attribute-less triangle and supplies the mapping from clip space to view
 * rays that the shader receives as `skyFromClip`. The camera's matrices are read afresh at each
 * draw, so none are kept here.
 */
#include "fx/Sky.h"

#include "gfx/SavedGlState.h"
#include "gfx/ShaderProgram.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace {
constexpr GLsizei TriangleCorners = 3;
}

Sky::Sky(Scene* scene, const SkyFiles& files)
    : SceneObject(scene, nullptr, nullptr, glm::mat4(1.0f), 0)
    , ownProgram(std::make_unique<ShaderProgram>(files.vertexShader, files.fragmentShader))
{
    // The base was given null because `ownProgram` is initialised after it; the pointer can be set
    // only now.
    program = ownProgram.get();
}

glm::mat4 Sky::rayMatrix(const glm::mat4& view, const glm::mat4& projection)
{
    // Cutting the view to 3x3 drops its translation, so moving the eye without turning it leaves
    // the rays unchanged.
    return glm::inverse(projection * glm::mat4(glm::mat3(view)));
}

glm::vec3 Sky::rayThrough(const glm::mat4& rays, float x, float y)
{
    const glm::vec4 r = rays * glm::vec4(x, y, 1.0f, 1.0f);
    return glm::normalize(glm::vec3(r) / r.w);
}

void Sky::render()
{
    if (scene == nullptr || scene->getCamera() == nullptr)
        return;
    const Camera& camera = *scene->getCamera();

    const SavedGlState saved;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glUseProgram(program->id());
    glUniformMatrix4fv(program->locations().skyFromClip, 1, GL_FALSE, glm::value_ptr(rayMatrix(camera.view, camera.projection)));
    glBindVertexArray(emptyArray.id());
    glDrawArrays(GL_TRIANGLES, 0, TriangleCorners);

    saved.restore();
}

void Sky::renderDepth(ShaderProgram*) {}

void Sky::update(double) {}

void Sky::prepare(ShaderProgram*) {}
