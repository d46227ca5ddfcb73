#pragma once
#include "scene/StrikeLight.h"

#include <cstddef>
#include <memory>
#include <vector>

class Camera;
class Input;
class RenderProbe;
class SceneObject;
class ShaderProgram;
class Sun;
class Terrain;
class WheelTrack;

// The one container of the world's top-level objects and the links objects
// use to find each other. `update` and `render` visit `objects` first to last
// without skipping anything; the order is the design of the frame (the sun's
// shadow pass first, the water last, flying shells behind it).
//
// Destruction drops the references in `objects` first to last, then `camera`.
class Scene {
public:
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void add(std::shared_ptr<SceneObject> object);
    void setCamera(std::shared_ptr<Camera> newCamera);
    std::shared_ptr<Camera> getCamera() const { return camera; }
    unsigned objectCount() const { return static_cast<unsigned>(objects.size()); }
    // Positions must be below objectCount(); not range checked.
    std::shared_ptr<SceneObject> getObject(unsigned position) const { return objects[position]; }
    // Erases one entry; those behind it keep their order.
    void removeAt(unsigned position);
    // Puts `now` in the place of the entry holding `old` (the list keeps its
    // order); does nothing when no entry holds it.
    void replace(const SceneObject* old, std::shared_ptr<SceneObject> now);

    void update(double dt);
    void render();

    // Non-owning links, set by the world assembly; the objects also sit in `objects`.
    Sun* sun = nullptr;
    Terrain* water = nullptr;
    Terrain* ground = nullptr;
    WheelTrack* wheelTrack = nullptr;
    Input* input = nullptr; // the window's keys, cursor, sizes and title
    // Sees the boundaries of every frame step, object draw and shadow-pass
    // part while set (see RenderProbe.h); null in the game.
    RenderProbe* probe = nullptr;
    // What strikes add to every lit draw; set by the strike effects.
    StrikeLight strikeLight;

    // Lit draws made for `lit` use `calm`, the same program built without
    // the strike terms, while strikeLight is dark. Both are owned elsewhere
    // and outlive the scene's draws. A `calm` that takes the vertex
    // attributes at other locations than `lit` (the draws' vertex arrays
    // are made for those of `lit`) is not used; null `calm` clears the pair.
    // Forgets the plain variants (set them again afterwards).
    void setCalmVariant(const ShaderProgram* lit, const ShaderProgram* calm);
    // Lit draws made for the `lit` of setCalmVariant whose material does not
    // read the colour texture (readsColorTexture) use `plain`, the same
    // program built without that lookup, or `calmPlain`, built without the
    // strike terms as well, while strikeLight is dark. Owned elsewhere, they
    // outlive the scene's draws; one that takes the vertex attributes at other
    // locations than `lit`, or null, is not used.
    void setPlainVariants(const ShaderProgram* plain, const ShaderProgram* calmPlain);
    // Whether the lit program's material `colorMode` reads the colour
    // texture: the shell's and the water's do.
    static bool readsColorTexture(int colorMode);
    // Whether lit draws of material `colorMode` may let what lies behind show
    // through (their alpha is below 1): only the water's do. The others are
    // drawn with blending off, which gives the same picture for less work.
    static bool blendsWithBehind(int colorMode);
    // The program a lit draw made for `program`, of material `colorMode`, uses now.
    const ShaderProgram& litProgram(const ShaderProgram& program, int colorMode) const;
    // Whether a lit draw made for `program`, of material `colorMode`, writes
    // alpha 1 everywhere, so that blending would leave its colours as they
    // are: `program` is the `lit` of setCalmVariant and the material does
    // not blend with what lies behind (blendsWithBehind).
    bool drawsOpaque(const ShaderProgram& program, int colorMode) const;

private:
    const ShaderProgram* strikeProgram = nullptr;
    const ShaderProgram* calmProgram = nullptr;
    const ShaderProgram* plainProgram = nullptr;
    const ShaderProgram* calmPlainProgram = nullptr;
    std::shared_ptr<Camera> camera;
    std::vector<std::shared_ptr<SceneObject>> objects;
};
