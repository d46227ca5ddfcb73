#pragma once
#include "gfx/GlName.h"

struct VertexArrayNames {
    static void make(GLuint* name) { glGenVertexArrays(1, name); }
    static void remove(const GLuint* name) { glDeleteVertexArrays(1, name); }
};
// One GL vertex array object name; its attribute layout is the owner's to set.
using VertexArray = GlName<VertexArrayNames>;
