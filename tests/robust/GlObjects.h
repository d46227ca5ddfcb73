#pragma once
#include "gfx/Gl.h"

#include <map>
#include <set>
#include <string>

// The GL objects alive in the current context, by kind ("buffer", "texture",
// "vertex array", "framebuffer", "renderbuffer", "sampler", "query",
// "program", "shader"), probed with glIs* over the names 1 to `upTo`.
// Mesa reports an object only once it has been bound (or, for programs and
// shaders, created); a program still current is only flagged for deletion,
// so call glUseProgram(0) before probing.
using GlNameSets = std::map<std::string, std::set<GLuint>>;
GlNameSets aliveGlNames(GLuint upTo);

// The largest name the context would hand out next for a buffer, texture,
// vertex array, framebuffer, program or shader (each generated and deleted
// again). A driver that never reuses names has handed out nothing above it.
GLuint nextGlName();

// The names in `after` that are not in `before`, by kind (kinds with none
// are left out).
GlNameSets newGlNames(const GlNameSets& before, const GlNameSets& after);
