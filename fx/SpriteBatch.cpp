/*
 * Draws many sprites with one call by pairing a fixed unit square with a buffer of per-sprite
 * data. The constructor records both layouts in the vertex array once; `draw` then refills the
 * instance buffer, sets the two matrices and issues the draw. `maxCount` ties them together: it
 * sizes the storage and caps the upload, so a write cannot run past the buffer.
 */
#include "fx/SpriteBatch.h"

#include "gfx/SavedGlState.h"
#include "gfx/ShaderProgram.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

// The layout locations of sprite.vert.
constexpr GLuint CornerAttribute = 0;
constexpr GLuint CentreSizeAttribute = 1;
constexpr GLuint ColorAttribute = 2;
constexpr GLuint RingAttribute = 3;
constexpr GLsizei InstanceStride = sizeof(Sprite);
constexpr GLsizei SquareCorners = 4; // a triangle strip

// Points one attribute at a field of `Sprite` in whichever buffer is bound to GL_ARRAY_BUFFER, so
// the instance buffer must be bound before the call.
void instanceAttribute(GLuint location, GLint components, std::size_t offset)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, InstanceStride,
                          reinterpret_cast<const void*>(offset));
    // With the default divisor of 0 the attribute would advance at every corner instead of once
    // per sprite.
    glVertexAttribDivisor(location, 1);
}

} // namespace

SpriteBatch::SpriteBatch(unsigned capacity, const ShaderProgram& program)
    : program(&program)
    , maxCount(capacity)
{
    GLint previousArray = 0;
    GLint previousBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);

    glBindVertexArray(vertexArray.id());

    // Side 1, centred on the origin, in strip order: corners 0, 1, 2 and 1, 2, 3 make the two
    // triangles.
    const float corners[2 * SquareCorners] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer.id());
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(CornerAttribute);
    glVertexAttribPointer(CornerAttribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity) * InstanceStride, nullptr, GL_STREAM_DRAW);
    instanceAttribute(CentreSizeAttribute, 4, offsetof(Sprite, centreSize));
    instanceAttribute(ColorAttribute, 4, offsetof(Sprite, color));
    instanceAttribute(RingAttribute, 1, offsetof(Sprite, ring));

    // The vertex array does not hold the GL_ARRAY_BUFFER binding, so the two have to be put back
    // separately.
    glBindVertexArray(static_cast<GLuint>(previousArray));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
}

SpriteBatch::SpriteBatch(SpriteBatch&& other) noexcept
    : program(other.program)
    , maxCount(std::exchange(other.maxCount, 0u))
    , vertexArray(std::move(other.vertexArray))
    , cornerBuffer(std::move(other.cornerBuffer))
    , instanceBuffer(std::move(other.instanceBuffer))
{
}

SpriteBatch& SpriteBatch::operator=(SpriteBatch&& other) noexcept
{
    if (this != &other) {
        program = other.program;
        maxCount = std::exchange(other.maxCount, 0u);
        vertexArray = std::move(other.vertexArray);
        cornerBuffer = std::move(other.cornerBuffer);
        instanceBuffer = std::move(other.instanceBuffer);
    }
    return *this;
}

void SpriteBatch::draw(const std::vector<Sprite>& sprites, const glm::mat4& view, const glm::mat4& projection)
{
    // Sprites past the capacity are dropped from the end of the list: 200 sprites with a capacity
    // of 148 draw the first 148.
    const auto count = static_cast<GLsizei>(std::min<std::size_t>(sprites.size(), maxCount));
    if (count == 0 || vertexArray.id() == 0)
        return;
    const SavedGlState saved;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glUseProgram(program->id());
    glUniformMatrix4fv(program->locations().V, 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(program->locations().P, 1, GL_FALSE, glm::value_ptr(projection));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.id());
    // Fresh storage of the same size lets the driver leave the old one to a draw still in flight
    // instead of waiting for it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(maxCount) * InstanceStride, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count) * InstanceStride, sprites.data());
    glBindVertexArray(vertexArray.id());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, SquareCorners, count);

    saved.restore();
}
