#pragma once
#include "fx/ParticlePool.h"
#include "gfx/Buffer.h"
#include "gfx/VertexArray.h"

#include <glm/mat4x4.hpp>

#include <vector>

class ShaderProgram;

// Draws sprites (see ParticlePool.h) in one instanced draw with the sprite
// program ("../shader/sprite.vert", "../shader/sprite.frag"): discs that face
// the camera, rings that lie flat.
//
// `draw` uploads at most `capacity` sprites and draws them into the current
// framebuffer seen through `view` and `projection`. It relies on and sets:
// depth test on (the scene's depth hides what stands behind it), depth writes
// off (sprites never hide each other or what is drawn later), blending on
// with GL_ONE, GL_ONE_MINUS_SRC_ALPHA (premultiplied colours). Afterwards it
// restores what it changed (SavedGlState). Drawing no sprites issues no GL
// call.
//
// Sole owner of its vertex array and its two buffers (the square's corners
// and the instances); not copyable, movable (the source is emptied and draws
// nothing). The program must outlive the batch. Needs the GL context current
// from construction to destruction.
class SpriteBatch {
public:
    SpriteBatch(unsigned capacity, const ShaderProgram& program);
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;
    SpriteBatch(SpriteBatch&& other) noexcept;
    SpriteBatch& operator=(SpriteBatch&& other) noexcept;

    void draw(const std::vector<Sprite>& sprites, const glm::mat4& view, const glm::mat4& projection);

    unsigned capacity() const { return maxCount; }

private:
    const ShaderProgram* program = nullptr;
    unsigned maxCount = 0;
    VertexArray vertexArray;
    Buffer cornerBuffer;
    Buffer instanceBuffer;
};
