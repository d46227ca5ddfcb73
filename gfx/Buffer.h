#pragma once
#include "gfx/GlName.h"

struct BufferNames {
    static void make(GLuint* name) { glGenBuffers(1, name); }
    static void remove(const GLuint* name) { glDeleteBuffers(1, name); }
};
// One GL buffer object name (vertex, index or instance data); its storage is the owner's to fill.
using Buffer = GlName<BufferNames>;
