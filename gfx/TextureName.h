#pragma once
#include "gfx/GlName.h"

// One GL texture name with no storage yet; its target, storage and parameters are the owner's to set (a texture read from a file is a Texture).
//
// The constructor generates the name with glGenTextures and binds nothing, so the
// driver may not count it as an object (glIsTexture) until the owner
// first binds it. The destructor deletes it with glDeleteTextures (which also unbinds it
// where it is bound). Needs the GL context current from construction to
// destruction. Sole owner of the name; not copyable, movable (the source is
// left with name 0).
class TextureName {
public:
    TextureName()
        : owned(glGenTextures, glDeleteTextures)
    {
    }

    TextureName(const TextureName&) = delete;
    TextureName& operator=(const TextureName&) = delete;
    TextureName(TextureName&&) noexcept = default;
    TextureName& operator=(TextureName&&) noexcept = default;

    // The GL name; never 0 until moved from.
    GLuint id() const { return owned.id(); }

private:
    GlName owned;
};
