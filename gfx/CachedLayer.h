#pragma once
#include "gfx/Gl.h"

#include <glm/vec2.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ShaderProgram;

// The files the layer composites with, relative to the working directory.
struct CachedLayerFiles {
    std::string vertexShader = "../shader/layer.vert";
    std::string fragmentShader = "../shader/layer.frag";
};

// A translucent picture painted once into a texture and laid over the
// framebuffer as often as it is wanted, for parts of the overlay that stay
// the same from frame to frame: one textured rectangle costs the software
// rasteriser far less than the hundreds of glyphs it replaces.
//
// The texture is GL_RGBA8 with nearest filtering and holds colour already
// multiplied by alpha: painted over transparent black with
// glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
// GL_ONE_MINUS_SRC_ALPHA) and laid over with (GL_ONE, GL_ONE_MINUS_SRC_ALPHA)
// for all four channels, it gives the picture painting it straight onto the
// framebuffer would give, to within the rounding of one 8-bit store per
// channel. Laid over at whole pixels, one texel falls on one pixel.
//
// The constructor builds the compositing program (throwing the shader
// program's messages, and then leaving no GL object behind), a framebuffer,
// its texture (empty until the first paint) and an empty vertex array. Sole
// owner of its GL objects; not copyable, movable (the source is emptied and
// holds no picture). Needs the GL context current from construction to
// destruction.
class CachedLayer {
public:
    explicit CachedLayer(const CachedLayerFiles& files = CachedLayerFiles());
    ~CachedLayer();

    CachedLayer(const CachedLayer&) = delete;
    CachedLayer& operator=(const CachedLayer&) = delete;
    CachedLayer(CachedLayer&& other) noexcept;
    CachedLayer& operator=(CachedLayer&& other) noexcept;

    // Makes the texture hold the picture `paint` draws, `size` pixels wide and
    // high (both > 0), described by `key`: when the layer already holds a
    // picture of that size and key it does nothing, otherwise it binds its
    // framebuffer, sets the viewport over it, clears it to transparent black
    // and calls `paint`, which sets whatever else it draws with (the blend
    // functions above among it). Afterwards the draw framebuffer, the viewport
    // and the clear colour are what they were. Returns false, prints
    // "CachedLayer: " and the framebuffer's status once and holds no picture
    // when its framebuffer is incomplete: the caller then paints straight
    // onto its own.
    bool hold(glm::ivec2 size, const std::vector<float>& key, const std::function<void()>& paint);

    // Lays the held picture over the current framebuffer (`framebufferSize`
    // pixels) with its top-left corner at `topLeft`, in pixels from the
    // framebuffer's top-left corner. Sets the program, the vertex array, the
    // 2D texture of the active unit, blending on with the functions above and
    // polygon fill; restores none of them (draw it inside a saved state). Does
    // nothing while it holds no picture.
    void draw(glm::ivec2 topLeft, glm::ivec2 framebufferSize) const;

    // Pictures painted so far (each hold that called `paint`).
    unsigned paints() const { return paintCount; }
    GLuint textureId() const { return texture; }

private:
    void release();

    std::unique_ptr<ShaderProgram> program;
    GLuint framebuffer = 0;
    GLuint texture = 0;
    GLuint emptyArray = 0;
    glm::ivec2 heldSize{0, 0}; // {0, 0}: no picture
    std::vector<float> heldKey;
    unsigned paintCount = 0;
    bool reported = false;
};
