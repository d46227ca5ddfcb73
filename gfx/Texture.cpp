/*
 * Reads a picture file into memory, checks its colour depth and uploads it with a full mip chain.
 */
#include "gfx/Texture.h"

#include "gfx/Bitmap.h"

#include <stdexcept>

namespace {

constexpr int TextureBitsPerPixel = 24;
constexpr GLint FileRowAlignment = 4; // BMP rows are padded to 4 bytes

// The file's pixels, refused before any GL name is made.
Bitmap readColorBitmap(const std::string& path)
{
    Bitmap bitmap;
    readBitmap(path, bitmap);
    if (bitmap.bitsPerPixel != TextureBitsPerPixel)
        throw std::runtime_error("Currently only BGR images are supported for textures");
    return bitmap;
}

} // namespace

// Delegates, so the temporary bitmap lives until the private constructor has finished the upload.
Texture::Texture(const std::string& path)
    : Texture(readColorBitmap(path))
{
}

Texture::Texture(const Bitmap& bitmap)
{
    glBindTexture(GL_TEXTURE_2D, name.id());
    // A row 3 pixels wide has 9 bytes of colour but takes 12 in memory; under another alignment GL
    // would start the following rows at the wrong byte.
    glPixelStorei(GL_UNPACK_ALIGNMENT, FileRowAlignment);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, bitmap.width, bitmap.height, 0, GL_BGR, GL_UNSIGNED_BYTE,
                 bitmap.pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
}
