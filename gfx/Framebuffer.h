#pragma once
#include "gfx/GlName.h"

struct FramebufferNames {
    static void make(GLuint* name) { glGenFramebuffers(1, name); }
    static void remove(const GLuint* name) { glDeleteFramebuffers(1, name); }
};
// One GL framebuffer object name; its attachments are the owner's to make.
using Framebuffer = GlName<FramebufferNames>;
