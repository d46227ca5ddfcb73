#include "gfx/Mesh.h"

#include "gfx/MeshArrays.h"

#include <algorithm>
#include <utility>

namespace {

template <typename T>
void upload(GLenum target, GLuint buffer, const std::vector<T>& data)
{
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(target, 0);
}

} // namespace

Mesh::Mesh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
           const std::vector<float>& normals, const std::vector<float>& uvs, const Texture* texture)
    : indexCount(static_cast<GLsizei>(indices.size()))
    , texture(texture)
{
    glGenBuffers(BufferCount, buffers);
    upload(GL_ARRAY_BUFFER, buffers[PositionBuffer], positions);
    upload(GL_ARRAY_BUFFER, buffers[NormalBuffer], normals);
    upload(GL_ARRAY_BUFFER, buffers[UvBuffer], uvs);
    upload(GL_ELEMENT_ARRAY_BUFFER, buffers[IndexBuffer], indices);
}

Mesh::Mesh(const MeshArrays& arrays, const Texture* texture)
    : Mesh(arrays.positions, arrays.indices, arrays.normals, arrays.uvs, texture)
{
}

Mesh::~Mesh()
{
    if (buffers[PositionBuffer] != 0)
        glDeleteBuffers(BufferCount, buffers);
}

Mesh::Mesh(Mesh&& other) noexcept
    : indexCount(other.indexCount)
    , texture(other.texture)
{
    std::copy(std::begin(other.buffers), std::end(other.buffers), buffers);
    std::fill(std::begin(other.buffers), std::end(other.buffers), 0u);
    other.indexCount = 0;
    other.texture = nullptr;
}

Mesh& Mesh::operator=(Mesh&& other) noexcept
{
    if (this != &other) {
        if (buffers[PositionBuffer] != 0)
            glDeleteBuffers(BufferCount, buffers);
        std::copy(std::begin(other.buffers), std::end(other.buffers), buffers);
        std::fill(std::begin(other.buffers), std::end(other.buffers), 0u);
        indexCount = std::exchange(other.indexCount, 0);
        texture = std::exchange(other.texture, nullptr);
    }
    return *this;
}
