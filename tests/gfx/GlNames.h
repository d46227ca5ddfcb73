#pragma once
#include "gfx/Gl.h"

#include <functional>

// The name glGenTextures / glGenBuffers would hand out next (generated, then
// deleted again).
GLuint nextTextureName();
GLuint nextBufferName();

// True when `action` leaves a name of that kind generated but not deleted,
// whether or not the driver reuses freed names.
bool keepsAName(GLuint (*nextName)(), const std::function<void()>& action);
