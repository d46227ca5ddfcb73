#pragma once
#include "gfx/Gl.h"

#include <array>
#include <cstdint>
#include <vector>

struct MeshArrays;
class Texture;

// An immutable indexed triangle mesh on the GPU: five buffers and an optional,
// non-owned texture.
//
// Buffers, in the fixed order of BufferRole: positions (3 floats per vertex,
// attribute "position"), normals (3 floats, "normal"), indices (unsigned
// 32-bit, drawn as GL_TRIANGLES from offset 0), texture coordinates (2 floats,
// "uv"; filled whether or not there is a texture), and the indices of the
// same triangles for draws that read only the positions, each point named by
// its first vertex (depthIndices: a depth pass shades each point once). Sizes are taken from the
// arrays as given; nothing checks that indices stay below the vertex count.
// Construction expects no vertex array object to be bound and leaves the
// array and element targets unbound.
//
// Sole owner of its five buffers; the texture must outlive the mesh.
// Not copyable, movable (the source is emptied).
class Mesh {
public:
    enum BufferRole {
        PositionBuffer = 0,
        NormalBuffer = 1,
        IndexBuffer = 2,
        UvBuffer = 3,
        DepthIndexBuffer = 4,
        BufferCount = 5
    };

    Mesh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
         const std::vector<float>& normals, const std::vector<float>& uvs, const Texture* texture);
    Mesh(const MeshArrays& arrays, const Texture* texture);
    ~Mesh();

    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;

    GLuint positionBuffer() const { return buffers[PositionBuffer]; }
    GLuint normalBuffer() const { return buffers[NormalBuffer]; }
    GLuint indexBuffer() const { return buffers[IndexBuffer]; }
    GLuint uvBuffer() const { return buffers[UvBuffer]; }
    GLuint depthIndexBuffer() const { return buffers[DepthIndexBuffer]; }
    // The five buffer names in BufferRole order; all 0 once moved from.
    std::array<GLuint, BufferCount> bufferNames() const { return buffers; }

    GLsizei indexCount() const { return indexTotal; }       // three per triangle
    const Texture* texture() const { return colorTexture; } // bound on unit 0 when not null

private:
    void release();

    std::array<GLuint, BufferCount> buffers = {};
    GLsizei indexTotal = 0;
    const Texture* colorTexture = nullptr;
};
