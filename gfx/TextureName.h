#pragma once
#include "gfx/GlName.h"

struct TextureNames {
    static void make(GLuint* name) { glGenTextures(1, name); }
    static void remove(const GLuint* name) { glDeleteTextures(1, name); }
};
// One GL texture name with no storage yet; its target, storage and parameters are the owner's to set (a texture read from a file is a Texture).
using TextureName = GlName<TextureNames>;
