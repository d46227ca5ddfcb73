#pragma once
#include "fx/ScorchMap.h"
#include "fx/SpriteBatch.h"
#include "fx/StrikeEffects.h"
#include "scene/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

// The files the strike effects read at start-up, relative to the working directory.
struct EffectFiles {
    std::string vertexShader = "../shader/sprite.vert";
    std::string fragmentShader = "../shader/sprite.frag";
};

// The strike effects in the scene: the blast, the splash and the wrecks'
// smoke drawn as one batch of sprites, the blast's flash and the scorch map
// handed to the lit pass through the scene's StrikeLight.
//
// `follow` hands one Match::update's events to the effects (StrikeEffects)
// and uploads the scorch map when a mark was added; the scene's StrikeLight
// gets the map with the first mark (until then the lit pass has none to read). `update` ages the effects
// and sets the scene's flash (no GL). `render` draws every live particle
// (SpriteBatch: depth-tested against the scene, not written, premultiplied
// blending), so it belongs after the opaque scene and the sky. It casts no
// shadow.
//
// The scorch map covers the ground's grid at ScorchTexelsPerUnit texels per
// world unit. The constructor builds the sprite program (throwing its
// messages), the sprite batch and the map, and gives the scene's
// StrikeLight the map's area; the destructor clears the scene's StrikeLight.
// Needs the GL context current from construction to destruction; `ground`
// and `water` must outlive the layer.
class EffectLayer : public SceneObject {
public:
    static constexpr float ScorchTexelsPerUnit = 16.0f;

    EffectLayer(Scene* scene, const HeightField& ground, const HeightField& water,
                const EffectFiles& files = EffectFiles());
    ~EffectLayer() override;

    void follow(const std::vector<MatchEvent>& events);
    // Puts out every effect and wipes the scorch marks: the field of a new
    // match. The scene's StrikeLight goes dark (its area stays).
    void clear();
    void update(double dt) override;
    void render() override;
    void renderDepth(ShaderProgram* depthProgram) override;
    void prepare(ShaderProgram* newProgram) override; // keeps its own program

    // The rectangle of the world's horizontal plane over the samples of `field`.
    static GroundArea areaOf(const HeightField& field);

    StrikeEffects effects;

private:
    std::unique_ptr<ShaderProgram> ownProgram;
    SpriteBatch batch;
    ScorchMap scorchMap;
    std::vector<Sprite> sprites; // this frame's, refilled by render
};
