#pragma once
#include "gfx/GlName.h"

// One GL buffer object name (vertex, index or instance data); its storage is the owner's to fill.
//
// The constructor generates the name with glGenBuffers and binds nothing, so the
// driver may not count it as an object (glIsBuffer) until the owner
// first binds it. The destructor deletes it with glDeleteBuffers (which also unbinds it
// where it is bound). Needs the GL context current from construction to
// destruction. Sole owner of the name; not copyable, movable (the source is
// left with name 0).
class Buffer {
public:
    Buffer()
        : owned(glGenBuffers, glDeleteBuffers)
    {
    }

    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    Buffer(Buffer&&) noexcept = default;
    Buffer& operator=(Buffer&&) noexcept = default;

    // The GL name; never 0 until moved from.
    GLuint id() const { return owned.id(); }

private:
    GlName owned;
};
