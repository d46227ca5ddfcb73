/*
 * Uploads mesh arrays into five static GL buffers and then manages their names as one block: they
 * are generated, moved and deleted together. A moved-from mesh holds only zeros and an index count
 * of 0.
 */
#include "gfx/Mesh.h"

#include "gfx/DepthIndices.h"
#include "gfx/MeshArrays.h"

#include <utility>

namespace {

template <typename T>
void upload(GLenum target, GLuint buffer, const std::vector<T>& data)
{
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
    // The element array binding is part of the vertex array object's state, so with one bound,
    // these calls would leave it without its index buffer.
    glBindBuffer(target, 0);
}

} // namespace

Mesh::Mesh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
           const std::vector<float>& normals, const std::vector<float>& uvs, const Texture* texture)
    : indexTotal(static_cast<GLsizei>(indices.size()))
    , colorTexture(texture)
{
    glGenBuffers(BufferCount, buffers.data());
    upload(GL_ARRAY_BUFFER, buffers[PositionBuffer], positions);
    upload(GL_ARRAY_BUFFER, buffers[NormalBuffer], normals);
    upload(GL_ARRAY_BUFFER, buffers[UvBuffer], uvs);
    upload(GL_ELEMENT_ARRAY_BUFFER, buffers[IndexBuffer], indices);
    upload(GL_ELEMENT_ARRAY_BUFFER, buffers[DepthIndexBuffer], depthIndices(positions, indices));
}

Mesh::Mesh(const MeshArrays& arrays, const Texture* texture)
    : Mesh(arrays.positions, arrays.indices, arrays.normals, arrays.uvs, texture)
{
}

Mesh::~Mesh() { release(); }

void Mesh::release()
{
    // One name stands for all five, since they are set and zeroed together. The names are not
    // reset here, so the caller must overwrite them, as move assignment does, or be the
    // destructor.
    if (buffers[PositionBuffer] != 0)
        glDeleteBuffers(BufferCount, buffers.data());
}

Mesh::Mesh(Mesh&& other) noexcept
    : buffers(std::exchange(other.buffers, {}))
    , indexTotal(std::exchange(other.indexTotal, 0))
    , colorTexture(std::exchange(other.colorTexture, nullptr))
{
}

Mesh& Mesh::operator=(Mesh&& other) noexcept
{
    if (this != &other) {
        release();
        buffers = std::exchange(other.buffers, {});
        indexTotal = std::exchange(other.indexTotal, 0);
        colorTexture = std::exchange(other.colorTexture, nullptr);
    }
    return *this;
}
