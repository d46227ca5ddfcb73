#include "scene/SceneObject.h"

#include "gfx/Mesh.h"
#include "gfx/ShaderProgram.h"
#include "gfx/Texture.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/Sun.h"

#include <glm/gtc/type_ptr.hpp>

namespace {

void bindAttribute(GLuint program, const char* name, GLuint buffer, GLint components)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLint location = glGetAttribLocation(program, name);
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, 0, nullptr);
}

void setMatrix(GLuint program, const char* name, const glm::mat4& value)
{
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, glm::value_ptr(value));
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
    if (vertexArray != 0)
        glDeleteVertexArrays(1, &vertexArray);
    children.clear();
}

void SceneObject::addChild(std::shared_ptr<SceneObject> child)
{
    child->parent = this;
    children.push_back(std::move(child));
}

glm::mat4 SceneObject::worldMatrix() const
{
    if (parent == nullptr)
        return model;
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

void SceneObject::prepare(ShaderProgram* newProgram)
{
    program = newProgram;
    if (mesh == nullptr || program == nullptr)
        return; // nothing to describe: such an object is never drawn lit
    if (vertexArray != 0)
        glDeleteVertexArrays(1, &vertexArray);
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);

    const GLuint id = program->programId;
    bindAttribute(id, "position", mesh->positionBuffer(), 3);
    bindAttribute(id, "normal", mesh->normalBuffer(), 3);
    if (mesh->texture != nullptr)
        bindAttribute(id, "uv", mesh->uvBuffer(), 2);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer());

    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void SceneObject::render()
{
    if (program == nullptr || mesh == nullptr || scene == nullptr)
        return;
    const GLuint id = program->programId;
    glUseProgram(id);

    const glm::mat4 M = worldMatrix();
    const std::shared_ptr<Camera> camera = scene->getCamera();
    const glm::mat4 V = camera->view;
    const glm::mat4 MV = V * M;
    const glm::mat4 MVP = camera->projection * MV;
    const Sun& sun = *scene->sun;

    if (mesh->texture != nullptr) {
        glActiveTexture(GL_TEXTURE0 + ColorTextureUnit);
        glBindTexture(GL_TEXTURE_2D, mesh->texture->textureId);
        glUniform1i(glGetUniformLocation(id, "colorTexture"), ColorTextureUnit);
    }
    const StrikeLight& strike = scene->strikeLight;
    glActiveTexture(GL_TEXTURE0 + ScorchMapUnit);
    glBindTexture(GL_TEXTURE_2D, strike.scorchMap);
    glUniform1i(glGetUniformLocation(id, "scorchMap"), ScorchMapUnit);
    glUniform4fv(glGetUniformLocation(id, "scorchArea"), 1, glm::value_ptr(strike.scorchArea));
    glUniform4fv(glGetUniformLocation(id, "strikeFlash"), 1, glm::value_ptr(strike.flash));
    glActiveTexture(GL_TEXTURE0 + ShadowMapUnit);
    glBindTexture(GL_TEXTURE_2D, sun.depthTexture);
    glUniform1i(glGetUniformLocation(id, "shadowMap"), ShadowMapUnit);

    glUniform1i(glGetUniformLocation(id, "colorMode"), rootColorMode());
    glUniform4fv(glGetUniformLocation(id, "lightColor"), 1, glm::value_ptr(Sun::lightColor()));
    glUniform4fv(glGetUniformLocation(id, "lightPower"), 1, glm::value_ptr(Sun::lightPower()));
    glUniform3fv(glGetUniformLocation(id, "lightPosition"), 1, glm::value_ptr(Sun::lightPosition()));

    setMatrix(id, "M", M);
    setMatrix(id, "V", V);
    setMatrix(id, "MV", MV);
    setMatrix(id, "MVP", MVP);
    setMatrix(id, "depthBiasMVP", Sun::depthBiasMVP());

    setExtraUniforms();

    glBindVertexArray(vertexArray);
    glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);

    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->render();
}

void SceneObject::renderDepth(ShaderProgram* depthProgram)
{
    if (mesh == nullptr)
        return;
    const GLuint id = depthProgram->programId;
    const glm::mat4 M = worldMatrix();

    GLuint depthArray = 0;
    glGenVertexArrays(1, &depthArray);
    glBindVertexArray(depthArray);
    bindAttribute(id, "position", mesh->positionBuffer(), 3);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer());

    setMatrix(id, "M", M);
    glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);

    glDeleteVertexArrays(1, &depthArray);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->renderDepth(depthProgram);
}
