/*
 * Owns the objects in list order, which is both update and draw order, and picks the program and
 * blending for lit draws. SceneObject::render asks litProgram and drawsOpaque on each draw, so the
 * choice follows strikeLight as it changes. Both recognise the lit program by its address, and
 * setCalmVariant must register it before setPlainVariants can accept anything.
 */
#include "scene/Scene.h"

#include "scene/Camera.h"
#include "scene/ColorModes.h"
#include "scene/RenderProbe.h"
#include "scene/SceneObject.h"
#include "gfx/ShaderProgram.h"

#include <utility>

Scene::~Scene()
{
    // Releases front to back explicitly, since a vector does not promise an order for destroying
    // its elements.
    for (auto& object : objects)
        object.reset();
    objects.clear();
    camera.reset();
}

void Scene::add(std::shared_ptr<SceneObject> object) { objects.push_back(std::move(object)); }

void Scene::setCamera(std::shared_ptr<Camera> newCamera) { camera = std::move(newCamera); }

void Scene::removeAt(unsigned position) { objects.erase(objects.begin() + position); }

void Scene::replace(const SceneObject* old, std::shared_ptr<SceneObject> now)
{
    for (std::shared_ptr<SceneObject>& object : objects)
        if (object.get() == old) {
            object = std::move(now);
            return;
        }
}

void Scene::update(double dt)
{
    // The size is read again on each pass, so an object appended during an update is visited too,
    // and growth of the list cannot invalidate an iterator.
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

namespace {

// Whether draws whose vertex arrays were made for `lit` can draw with
// `variant`: every attribute the variant reads sits where `lit` has it (one
// it leaves out, such as the texture coordinates without the texture's
// lookup, is -1).
bool sameAttributes(const ShaderProgram* lit, const ShaderProgram* variant)
{
    if (lit == nullptr || variant == nullptr)
        return false;
    const auto fits = [](GLint inLit, GLint inVariant) { return inVariant == -1 || inVariant == inLit; };
    const ProgramLocations& f = lit->locations();
    const ProgramLocations& v = variant->locations();
    return fits(f.position, v.position) && fits(f.normal, v.normal) && fits(f.uv, v.uv);
}

} // namespace

void Scene::setCalmVariant(const ShaderProgram* lit, const ShaderProgram* calm)
{
    // A mismatch leaves strikeProgram null: litProgram then returns its argument unchanged,
    // drawsOpaque is false and later plain variants are refused.
    strikeProgram = sameAttributes(lit, calm) ? lit : nullptr;
    calmProgram = strikeProgram != nullptr ? calm : nullptr;
    plainProgram = calmPlainProgram = nullptr;
}

void Scene::setPlainVariants(const ShaderProgram* plain, const ShaderProgram* calmPlain)
{
    plainProgram = sameAttributes(strikeProgram, plain) ? plain : nullptr;
    calmPlainProgram = sameAttributes(strikeProgram, calmPlain) ? calmPlain : nullptr;
}

bool Scene::readsColorTexture(int colorMode)
{
    return colorMode == ColorMode::SelfLit || colorMode == ColorMode::Water;
}

bool Scene::blendsWithBehind(int colorMode) { return colorMode == ColorMode::Water; }

bool Scene::drawsOpaque(const ShaderProgram& program, int colorMode) const
{
    return &program == strikeProgram && !blendsWithBehind(colorMode);
}

const ShaderProgram& Scene::litProgram(const ShaderProgram& program, int colorMode) const
{
    if (&program != strikeProgram)
        return program;
    const bool dark = strikeLight.dark();
    const ShaderProgram* variant = nullptr;
    // A Ground draw (3) gets calmPlain while dark and plain otherwise. If calmPlain was refused,
    // the dark case falls back to calm below; if plain was refused, the other case keeps the full
    // program.
    if (!readsColorTexture(colorMode))
        variant = dark ? calmPlainProgram : plainProgram;
    if (variant == nullptr && dark)
        variant = calmProgram;
    return variant != nullptr ? *variant : program;
}
