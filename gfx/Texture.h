#pragma once
#include "gfx/TextureName.h"

#include <string>

struct Bitmap;

// A mip-mapped 2D texture made from a 24-bit BMP file (see readBitmap).
//
// The first row in memory is the bottom row of the picture: v = 0 addresses
// the bottom of the picture, v = 1 its top. Created with GL_LINEAR
// magnification, GL_LINEAR_MIPMAP_LINEAR minification and the default
// GL_REPEAT wrap. The upload sets GL_UNPACK_ALIGNMENT to 4 (the file's row
// padding) whatever it was, and leaves GL_TEXTURE_2D unbound.
// Throws the bitmap reader's messages, or
// "Currently only BGR images are supported for textures" for any other bit
// depth than 24; a refused file creates no GL object.
//
// Sole owner of its GL texture name; not copyable, movable (the source is
// emptied).
class Texture {
public:
    explicit Texture(const std::string& path);

    // The GL texture name; never 0 once the constructor has returned (0 once
    // moved from).
    GLuint id() const { return name.id(); }

private:
    explicit Texture(const Bitmap& bitmap); // a 24-bit one

    TextureName name;
};
