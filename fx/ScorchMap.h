#pragma once
#include "fx/ScorchPool.h"
#include "gfx/TextureName.h"

#include <cstdint>
#include <vector>

// The scorch marks on the GPU: a one-channel darkness texture (GL_R8, linear,
// clamped to edge, no mip-maps) over a rectangle of the ground, which the lit
// pass reads for the ground (see generic.frag). Texel (i, j) covers world x
// from area.minX + i * area.width / width onwards, likewise y with j.
//
// Starts all clean (0). `refresh` repaints the whole map from the pool
// (ScorchPool::paint) and uploads it when the pool's revision differs from
// the one painted last, and does nothing otherwise; it leaves the 2D texture
// binding of the active unit and GL_UNPACK_ALIGNMENT as it found them.
//
// Sole owner of its texture; not copyable, movable (the source is emptied:
// id 0). Needs the GL context current from construction to destruction.
class ScorchMap {
public:
    // width and height in texels, > 0.
    ScorchMap(const GroundArea& area, unsigned width, unsigned height);
    ScorchMap(const ScorchMap&) = delete;
    ScorchMap& operator=(const ScorchMap&) = delete;
    ScorchMap(ScorchMap&& other) noexcept;
    ScorchMap& operator=(ScorchMap&& other) noexcept;

    void refresh(const ScorchPool& pool);

    GLuint id() const { return texture.id(); }
    const GroundArea& area() const { return covered; }

private:
    TextureName texture;
    GroundArea covered;
    unsigned width = 0;
    unsigned height = 0;
    unsigned paintedRevision = 0;
    std::vector<std::uint8_t> texels;
};
