#pragma once
#include "gfx/GlName.h"

// One GL vertex array object name; its attribute layout is the owner's to set.
//
// The constructor generates the name with glGenVertexArrays and binds nothing, so the
// driver may not count it as an object (glIsVertexArray) until the owner
// first binds it. The destructor deletes it with glDeleteVertexArrays (which also unbinds it
// where it is bound). Needs the GL context current from construction to
// destruction. Sole owner of the name; not copyable, movable (the source is
// left with name 0).
class VertexArray {
public:
    VertexArray()
        : owned(glGenVertexArrays, glDeleteVertexArrays)
    {
    }

    VertexArray(const VertexArray&) = delete;
    VertexArray& operator=(const VertexArray&) = delete;
    VertexArray(VertexArray&&) noexcept = default;
    VertexArray& operator=(VertexArray&&) noexcept = default;

    // The GL name; never 0 until moved from.
    GLuint id() const { return owned.id(); }

private:
    GlName owned;
};
