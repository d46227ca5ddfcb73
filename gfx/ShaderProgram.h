#pragma once
#include "gfx/Gl.h"

#include <string>

// One linked GL program made from a vertex and a fragment shader file.
//
// Paths are relative to the working directory. The vertex file is always read
// and compiled before the fragment file is looked at. On failure the
// constructor throws std::runtime_error with one of these messages and leaves
// no GL object behind:
//   "Could not create program", "Could not open file", "Could not create shader",
//   "Could not compile shader: no log", "Shader not compiled.\n" + info log
// (the compile log of the failing stage, or the program's link log).
// No attribute locations are bound before linking: users look them up by name.
//
// Sole owner of `programId`; not copyable, movable (the source is emptied).
class ShaderProgram {
public:
    ShaderProgram(const std::string& vertexPath, const std::string& fragmentPath);
    ~ShaderProgram();

    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;

    // The GL program name; never 0 once the constructor has returned.
    GLuint programId = 0;

private:
    // Reads and compiles one stage; returns the shader name or throws.
    GLuint compileShader(const std::string& path, GLenum type);
};
