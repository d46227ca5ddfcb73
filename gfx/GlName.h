#pragma once
#include "gfx/Gl.h"

// The one owner of one GL object name of any kind; the building block of
// Buffer, VertexArray, Framebuffer and TextureName.
//
// Made with the kind's glGen* function, it holds the name together with the
// kind's glDelete* function. A name of 0 owns nothing. Not copyable; movable (the source is left with
// name 0). Destruction, and assigning over a held name, delete it: the GL
// context it was made in must still be current then.
class GlName {
public:
    // Every glGen* and glDelete* has the buffers' signature.
    using Generate = PFNGLGENBUFFERSPROC;
    using Delete = PFNGLDELETEBUFFERSPROC;

    GlName(Generate generate, Delete remove);
    ~GlName();

    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    GlName(GlName&& other) noexcept;
    GlName& operator=(GlName&& other) noexcept;

    // The GL name; 0 once moved from.
    GLuint id() const { return name; }

private:
    GLuint name = 0;
    Delete remove = nullptr;
};
