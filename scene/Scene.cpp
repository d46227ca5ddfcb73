#include "scene/Scene.h"

#include "scene/Camera.h"
#include "scene/RenderProbe.h"
#include "scene/SceneObject.h"
#include "gfx/ShaderProgram.h"

Scene::~Scene()
{
    for (auto& object : objects)
        object.reset();
    objects.clear();
    camera.reset();
}

void Scene::add(std::shared_ptr<SceneObject> object) { objects.push_back(std::move(object)); }

void Scene::setCamera(std::shared_ptr<Camera> newCamera) { camera = std::move(newCamera); }

void Scene::removeAt(unsigned position) { objects.erase(objects.begin() + position); }

void Scene::update(double dt)
{
    for (std::size_t i = 0; i < objects.size(); ++i)
        objects[i]->update(dt);
}

void Scene::render()
{
    for (std::size_t i = 0; i < objects.size(); ++i) {
        SceneObject* object = objects[i].get();
        probed(probe, ObjectRenderPart, object, [object] { object->render(); });
    }
}

void Scene::setCalmVariant(const ShaderProgram* full, const ShaderProgram* calm)
{
    const bool sameAttributes = full != nullptr && calm != nullptr
        && full->locations().position == calm->locations().position
        && full->locations().normal == calm->locations().normal && full->locations().uv == calm->locations().uv;
    strikeProgram = sameAttributes ? full : nullptr;
    calmProgram = sameAttributes ? calm : nullptr;
}

const ShaderProgram& Scene::litProgram(const ShaderProgram& program) const
{
    if (&program == strikeProgram && strikeLight.dark())
        return *calmProgram;
    return program;
}
