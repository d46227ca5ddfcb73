#include "gfx/Texture.h"

#include "gfx/Bitmap.h"

#include <stdexcept>
#include <utility>

namespace {
constexpr int TextureBitsPerPixel = 24;
constexpr GLint FileRowAlignment = 4; // BMP rows are padded to 4 bytes
}

Texture::Texture(const std::string& path)
{
    Bitmap bitmap;
    readBitmap(path, bitmap);
    if (bitmap.bitsPerPixel != TextureBitsPerPixel)
        throw std::runtime_error("Currently only BGR images are supported for textures");

    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, FileRowAlignment);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, bitmap.width, bitmap.height, 0, GL_BGR, GL_UNSIGNED_BYTE,
                 bitmap.pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
}

Texture::~Texture()
{
    if (name != 0)
        glDeleteTextures(1, &name);
}

Texture::Texture(Texture&& other) noexcept
    : name(std::exchange(other.name, 0))
{
}

Texture& Texture::operator=(Texture&& other) noexcept
{
    if (this != &other) {
        if (name != 0)
            glDeleteTextures(1, &name);
        name = std::exchange(other.name, 0);
    }
    return *this;
}
