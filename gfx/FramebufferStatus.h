#pragma once
#include "gfx/Gl.h"

#include <string>

// The name of a glCheckFramebufferStatus result as GL spells it, e.g.
// "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT"; a value GL does not define as a
// status (0 after a failed check, say) is given as "0x" and four or more hex
// digits. Needs no GL context.
std::string framebufferStatusName(GLenum status);
