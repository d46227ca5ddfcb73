/*
 * Caches one painted picture in a texture and composites it on demand. Holding compares the size
 * and key with those last painted and repaints only on a difference; drawing then lays the held
 * picture over whichever framebuffer is bound. The two share the held size, where zero means there
 * is no picture, so drawing after a failed hold has no effect. A hold that returned true must
 * therefore come first.
 */
#include "gfx/CachedLayer.h"

#include "gfx/FramebufferStatus.h"
#include "gfx/ShaderProgram.h"

#include <iostream>
#include <utility>

namespace {
constexpr GLsizei QuadCorners = 4; // a strip, see layer.vert
}

// The program is built before any GL name is generated: if it throws, the destructor does not run,
// and there is nothing to delete.
CachedLayer::CachedLayer(const CachedLayerFiles& files)
    : program(std::make_unique<ShaderProgram>(files.vertexShader, files.fragmentShader))
{
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    glGenFramebuffers(1, &framebuffer);
    glGenVertexArrays(1, &emptyArray);
}

CachedLayer::~CachedLayer() { release(); }

void CachedLayer::release()
{
    if (emptyArray != 0)
        glDeleteVertexArrays(1, &emptyArray);
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
    if (texture != 0)
        glDeleteTextures(1, &texture);
    // Zeroed names let release run again without deleting anything twice.
    emptyArray = framebuffer = texture = 0;
    program.reset();
    heldSize = glm::ivec2(0);
    heldKey.clear();
}

CachedLayer::CachedLayer(CachedLayer&& other) noexcept
    : program(std::move(other.program))
    , framebuffer(std::exchange(other.framebuffer, 0))
    , texture(std::exchange(other.texture, 0))
    , emptyArray(std::exchange(other.emptyArray, 0))
    , heldSize(std::exchange(other.heldSize, glm::ivec2(0)))
    , heldKey(std::move(other.heldKey))
    , paintCount(other.paintCount)
    , reported(other.reported)
{
    // Moving leaves a vector's content unspecified, so the source is emptied explicitly.
    other.heldKey.clear();
}

CachedLayer& CachedLayer::operator=(CachedLayer&& other) noexcept
{
    if (this != &other) {
        release();
        program = std::move(other.program);
        framebuffer = std::exchange(other.framebuffer, 0);
        texture = std::exchange(other.texture, 0);
        emptyArray = std::exchange(other.emptyArray, 0);
        heldSize = std::exchange(other.heldSize, glm::ivec2(0));
        heldKey = std::move(other.heldKey);
        other.heldKey.clear();
        paintCount = other.paintCount;
        reported = other.reported;
    }
    return *this;
}

bool CachedLayer::hold(glm::ivec2 size, const std::vector<float>& key, const std::function<void()>& paint)
{
    // The framebuffer name is 0 once the layer has been moved from.
    if (framebuffer == 0 || size.x <= 0 || size.y <= 0)
        return false;
    if (size == heldSize && key == heldKey)
        return true;

    GLint previousFramebuffer = 0;
    GLint previousViewport[4] = {0, 0, 0, 0};
    GLfloat previousClear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GLint previousTexture = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_VIEWPORT, previousViewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, previousClear);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);

    // Forgotten before the storage is replaced: if the framebuffer is incomplete or paint throws,
    // the old key must not match a texture whose picture is gone.
    heldSize = glm::ivec2(0);
    heldKey.clear();
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Rebound before paint is called, so paint starts with the caller's texture and not the one
    // being rendered into.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
    const bool complete = status == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glViewport(0, 0, size.x, size.y);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        paint();
        heldSize = size;
        heldKey = key;
        ++paintCount;
    } else if (!reported) {
        std::cerr << "CachedLayer: " << framebufferStatusName(status) << std::endl;
        reported = true;
    }

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
    glClearColor(previousClear[0], previousClear[1], previousClear[2], previousClear[3]);
    return complete;
}

void CachedLayer::draw(glm::ivec2 topLeft, glm::ivec2 framebufferSize) const
{
    // Also covers a moved-from layer, whose program pointer is null.
    if (heldSize.x <= 0 || heldSize.y <= 0 || framebufferSize.x <= 0 || framebufferSize.y <= 0)
        return;
    // The rectangle's edges in normalized device coordinates: left, bottom, right, top.
    const auto ndcX = [&](int x) { return 2.0f * float(x) / float(framebufferSize.x) - 1.0f; };
    // Pixel rows count downwards but device y points up, so y is flipped: in a framebuffer 200
    // pixels high, y = 50 gives 1 - 100 / 200 = 0.5.
    const auto ndcY = [&](int y) { return 1.0f - 2.0f * float(y) / float(framebufferSize.y); };
    glUseProgram(program->id());
    glUniform4f(program->locations().area, ndcX(topLeft.x), ndcY(topLeft.y + heldSize.y), ndcX(topLeft.x + heldSize.x),
                ndcY(topLeft.y));
    glUniform1i(program->locations().picture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    // The texels already carry their alpha, so the source factor is one; multiplying by alpha
    // again would darken translucent parts.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // A core profile context refuses to draw with no vertex array bound, even when no attributes
    // are read.
    glBindVertexArray(emptyArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, QuadCorners);
}
