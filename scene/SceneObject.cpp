/*
 * Draws a tree of meshes in two passes, render for the lit picture and renderDepth for the shadow
 * map. Each object places itself by multiplying up its parent links and takes its material from
 * the root, while draws and updates run down through the children. The passes keep separate vertex
 * arrays, the lit one made by prepare and the depth one by the first depth draw. The lit array
 * follows the locations of program, so a variant from the scene can draw with it only because the
 * scene has compared those locations.
 */
#include "scene/SceneObject.h"

#include "gfx/Mesh.h"
#include "gfx/ShaderProgram.h"
#include "gfx/Texture.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/Sun.h"

#include <glm/gtc/type_ptr.hpp>

namespace {

// Feeds attribute `location` (skipped at -1) from `buffer` into the bound vertex array.
void bindAttribute(GLint location, GLuint buffer, GLint components)
{
    // GL reports -1 for an attribute the program does not use; cast to unsigned it would become a
    // huge, invalid index.
    if (location < 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, 0, nullptr);
}

void setMatrix(GLint location, const glm::mat4& value)
{
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

} // namespace

SceneObject::SceneObject(Scene* scene, const Mesh* mesh, ShaderProgram* program, const glm::mat4& model,
                         int colorMode)
    : scene(scene)
    , mesh(mesh)
    , program(program)
    , model(model)
    , colorMode(colorMode)
{
}

SceneObject::~SceneObject()
{
    litArray.reset();
    depthArray.reset();
    children.clear();
}

GLuint SceneObject::remakeVertexArray()
{
    litArray.reset(); // the old name is free before the new one is made
    litArray.emplace();
    glBindVertexArray(litArray->id());
    return litArray->id();
}

void SceneObject::addChild(std::shared_ptr<SceneObject> child)
{
    // A plain pointer back: ownership runs from parent to child only, so the two do not keep each
    // other alive.
    child->parent = this;
    children.push_back(std::move(child));
}

glm::mat4 SceneObject::worldMatrix() const
{
    if (parent == nullptr)
        return model;
    // Worked out afresh on each call, so moving an ancestor moves its descendants without any
    // notice to them.
    return parent->worldMatrix() * model;
}

int SceneObject::rootColorMode() const
{
    const SceneObject* root = this;
    while (root->parent != nullptr)
        root = root->parent;
    return root->colorMode;
}

void SceneObject::update(double dt)
{
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->update(dt);
}

void SceneObject::setExtraUniforms() {}

const ShaderProgram& SceneObject::drawingProgram() const { return scene->litProgram(*program, rootColorMode()); }

void SceneObject::prepare(ShaderProgram* newProgram)
{
    program = newProgram;
    if (mesh == nullptr || program == nullptr)
        return; // nothing to describe: such an object is never drawn lit
    remakeVertexArray();

    const ProgramLocations& at = program->locations();
    bindAttribute(at.position, mesh->positionBuffer(), 3);
    bindAttribute(at.normal, mesh->normalBuffer(), 3);
    if (mesh->texture() != nullptr)
        bindAttribute(at.uv, mesh->uvBuffer(), 2);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer());

    // The vertex array is unbound first because it records the index buffer binding; clearing that
    // binding while the array was still bound would leave the draw without indices.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void SceneObject::render()
{
    if (program == nullptr || mesh == nullptr || scene == nullptr)
        return;
    const int material = rootColorMode();
    const ShaderProgram& drawWith = scene->litProgram(*program, material);
    glUseProgram(drawWith.id());
    const ProgramLocations& at = drawWith.locations();
    // Most of these are the same for every draw of a frame (the view, the
    // sun, the sampler units); the program keeps them, so only changes go out.
    UniformValues& uniforms = drawWith.uniformValues();

    const glm::mat4 M = worldMatrix();
    const Camera& camera = *scene->getCamera();
    const glm::mat4& V = camera.view;
    const glm::mat4 MV = V * M;
    const glm::mat4 MVP = camera.projection * MV;
    const Sun& sun = *scene->sun;

    if (mesh->texture() != nullptr) {
        glActiveTexture(GL_TEXTURE0 + ColorTextureUnit);
        glBindTexture(GL_TEXTURE_2D, mesh->texture()->id());
        uniforms.set(at.colorTexture, ColorTextureUnit);
    }
    const StrikeLight& strike = scene->strikeLight;
    glActiveTexture(GL_TEXTURE0 + ScorchMapUnit);
    glBindTexture(GL_TEXTURE_2D, strike.scorchMap);
    uniforms.set(at.scorchMap, ScorchMapUnit);
    uniforms.set(at.scorchArea, strike.scorchArea);
    uniforms.set(at.strikeFlash, strike.flash);
    glActiveTexture(GL_TEXTURE0 + ShadowMapUnit);
    glBindTexture(GL_TEXTURE_2D, sun.depthTexture());
    uniforms.set(at.shadowMap, ShadowMapUnit);

    uniforms.set(at.colorMode, material);
    uniforms.set(at.lightColor, Sun::lightColor());
    uniforms.set(at.lightPower, Sun::lightPower());
    uniforms.set(at.lightPosition, Sun::lightPosition());

    uniforms.set(at.M, M);
    uniforms.set(at.V, V);
    uniforms.set(at.MV, MV);
    uniforms.set(at.MVP, MVP);
    uniforms.set(at.depthBiasMVP, Sun::depthBiasMVP());

    // Comes after the standard uniforms so that an override can replace them.
    setExtraUniforms();

    // An opaque material's alpha is 1: blending would give back its own
    // colours at the cost of reading every covered pixel first.
    const bool pauseBlending = scene->drawsOpaque(*program, material) && glIsEnabled(GL_BLEND);
    if (pauseBlending)
        glDisable(GL_BLEND);
    glBindVertexArray(vertexArray());
    glDrawElements(GL_TRIANGLES, mesh->indexCount(), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    if (pauseBlending)
        glEnable(GL_BLEND);

    // Runs after blending is restored, since each child's render makes its own choice of program,
    // uniforms and blending.
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->render();
}

void SceneObject::renderDepth(ShaderProgram* depthProgram)
{
    if (mesh == nullptr)
        return;
    const ProgramLocations& at = depthProgram->locations();
    // The first draw finds no array and makes one; later draws with the same position location
    // only bind it. A change of location, say from 0 to 2, refills the same array instead of
    // making another.
    if (!depthArray || depthArrayPosition != at.position) {
        if (!depthArray)
            depthArray.emplace();
        glBindVertexArray(depthArray->id());
        // The old slot would otherwise stay enabled in the reused array beside the new one.
        if (depthArrayPosition >= 0)
            glDisableVertexAttribArray(static_cast<GLuint>(depthArrayPosition));
        bindAttribute(at.position, mesh->positionBuffer(), 3);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->depthIndexBuffer());
        // The attribute pointer has already captured its buffer, so clearing this binding loses
        // nothing. The index buffer binding belongs to the vertex array and has to stay.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        depthArrayPosition = at.position;
    } else {
        glBindVertexArray(depthArray->id());
    }

    // Goes to whichever program is current, so that must be depthProgram; its depthMVP then
    // carries world space on to the light's clip space.
    setMatrix(at.M, worldMatrix());
    glDrawElements(GL_TRIANGLES, mesh->indexCount(), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);

    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->renderDepth(depthProgram);
}
