#pragma once

class SceneObject;

// Watches a frame from inside. The frame (app/Frame.h), the scene's render
// pass and the sun's shadow pass call it at the boundaries of their real
// parts, in the order they run them: the benchmark times the game's own
// passes through it, and tests check their order. It is installed by setting
// Scene::probe; while none is installed each boundary costs one null test.
//
// `part` names what begins or ends: a step of the frame (the names are in
// app/Frame.h) or one of the parts below. `object` is the top-level scene
// object the part draws, null for every other part. Parts nest: between the
// begin and the end of a part, only parts inside it begin and end. A probe
// may call GL (glFinish, to time the work issued so far) but must not throw.
class RenderProbe {
public:
    virtual ~RenderProbe() = default;
    virtual void begin(const char* part, const SceneObject* object) = 0;
    virtual void end(const char* part, const SceneObject* object) = 0;
};

// Inside the scene's render: one top-level object's render(), in list order.
// The sun's is the shadow pass, every other one is the object's lit draw.
inline constexpr char ObjectRenderPart[] = "render";
// Inside the shadow pass, in this order: the clear of the shadow map, one
// top-level object's renderDepth() into it (each in list order), and the
// regeneration of the map's mip-maps.
inline constexpr char ShadowMapClearPart[] = "map-clear";
inline constexpr char DepthDrawPart[] = "depth";
inline constexpr char ShadowMapMipmapsPart[] = "map-mipmaps";

// The two passes of the scene's render, by the names measurements report
// them under: the sun's render (the shadow pass) and the renders of every
// later object in the list (the lit pass). Not parts a probe sees: a probe
// tells them apart by the object of each ObjectRenderPart.
inline constexpr char ShadowPass[] = "shadow";
inline constexpr char LitPass[] = "lit";

// Runs `work` between probe->begin and probe->end of `part`; without a probe
// it only runs `work`.
template <typename Work> void probed(RenderProbe* probe, const char* part, const SceneObject* object, Work&& work)
{
    if (probe != nullptr)
        probe->begin(part, object);
    work();
    if (probe != nullptr)
        probe->end(part, object);
}
