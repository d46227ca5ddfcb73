#pragma once
#include "gfx/GlName.h"

// One GL framebuffer object name; its attachments are the owner's to make.
//
// The constructor generates the name with glGenFramebuffers and binds nothing, so the
// driver may not count it as an object (glIsFramebuffer) until the owner
// first binds it. The destructor deletes it with glDeleteFramebuffers (which also unbinds it
// where it is bound). Needs the GL context current from construction to
// destruction. Sole owner of the name; not copyable, movable (the source is
// left with name 0).
class Framebuffer {
public:
    Framebuffer()
        : owned(glGenFramebuffers, glDeleteFramebuffers)
    {
    }

    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;
    Framebuffer(Framebuffer&&) noexcept = default;
    Framebuffer& operator=(Framebuffer&&) noexcept = default;

    // The GL name; never 0 until moved from.
    GLuint id() const { return owned.id(); }

private:
    GlName owned;
};
