/*
 * Mirrors the pool's marks into a texture through a copy in main memory. The constructor allocates
 * the texture from zeroed texels; each refresh compares revisions and, on a change, repaints the
 * copy and uploads all of it into the same storage.
 */
#include "fx/ScorchMap.h"

#include <utility>

namespace {

// Runs `work` with `texture` bound to the active unit and byte-aligned
// unpacking, then puts both back.
template <typename Work> void withTexture(GLuint texture, Work&& work)
{
    GLint previousTexture = 0;
    GLint previousAlignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are width bytes with no padding. With an alignment of 4, a row of 5 texels would be
    // read as 8 bytes, which skews the image and reads past the buffer.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    work();
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
}

} // namespace

ScorchMap::ScorchMap(const GroundArea& area, unsigned width, unsigned height)
    : covered(area)
    , width(width)
    , height(height)
    , texels(static_cast<std::size_t>(width) * height, 0)
{
    withTexture(texture.id(), [&] {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GLsizei(width), GLsizei(height), 0, GL_RED, GL_UNSIGNED_BYTE,
                     texels.data());
        // The default minifying filter expects mip-maps, and with this single level the texture
        // would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    });
}

ScorchMap::ScorchMap(ScorchMap&& other) noexcept
    : texture(std::move(other.texture))
    , covered(other.covered)
    , width(other.width)
    , height(other.height)
    , paintedRevision(other.paintedRevision)
    , texels(std::move(other.texels))
{
}

ScorchMap& ScorchMap::operator=(ScorchMap&& other) noexcept
{
    if (this != &other) {
        texture = std::move(other.texture);
        covered = other.covered;
        width = other.width;
        height = other.height;
        paintedRevision = other.paintedRevision;
        texels = std::move(other.texels);
    }
    return *this;
}

void ScorchMap::refresh(const ScorchPool& pool)
{
    // A new map starts at revision 0, as does an unchanged pool, so nothing is uploaded until a
    // first mark. The id test makes a moved-from map do nothing.
    if (texture.id() == 0 || pool.revision() == paintedRevision)
        return;
    pool.paint(covered, width, height, texels);
    withTexture(texture.id(), [&] {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(width), GLsizei(height), GL_RED, GL_UNSIGNED_BYTE,
                        texels.data());
    });
    paintedRevision = pool.revision();
}
