#pragma once
#include "gfx/Gl.h"

#include <utility>

// The one owner of one GL object name of the kind `Kind` names: Kind::make
// generates a name (one glGen* call), Kind::remove deletes one (one
// glDelete* call). The kinds are in Buffer.h, VertexArray.h, Framebuffer.h
// and TextureName.h.
//
// The constructor generates the name and binds nothing, so the driver may
// not count it as an object (glIs*) until the owner first binds it. The
// destructor, and assigning over a held name, delete it (which also unbinds
// it where it is bound): the GL context must be current from construction to
// destruction. Sole owner of the name; not copyable, movable (the source is
// left with name 0, which owns nothing).
template <typename Kind> class GlName {
public:
    GlName() { Kind::make(&name); }
    ~GlName()
    {
        if (name != 0)
            Kind::remove(&name);
    }

    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    GlName(GlName&& other) noexcept
        : name(std::exchange(other.name, 0))
    {
    }
    GlName& operator=(GlName&& other) noexcept
    {
        if (this != &other) {
            if (name != 0)
                Kind::remove(&name);
            name = std::exchange(other.name, 0);
        }
        return *this;
    }

    // The GL name; never 0 until moved from.
    GLuint id() const { return name; }

private:
    GLuint name = 0;
};
