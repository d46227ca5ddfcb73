#pragma once
#include "gfx/Gl.h"
#include "gfx/ProgramLocations.h"
#include "gfx/UniformValues.h"

#include <string>

// One linked GL program made from a vertex and a fragment shader file.
//
// Paths are relative to the working directory. The vertex file is always read
// and compiled before the fragment file is looked at. `defines` (empty, or
// whole lines such as "#define STRIKE_LIGHT 0\n") is compiled into both
// stages right after a leading "#version" line (at the very start of a file
// without one); the compiler's log still counts the lines of the file. On failure the
// constructor throws std::runtime_error with one of these messages and leaves
// no GL object behind:
//   "Could not create program", "Could not open file", "Could not create shader",
//   "Could not compile shader: no log", "Shader not compiled.\n" + info log
// (the compile log of the failing stage, or the program's link log).
// No attribute locations are bound before linking; right after linking the
// program looks up the locations of every uniform and attribute name the
// game's shaders use (see ProgramLocations), so draws never ask by name.
//
// Sole owner of its GL program name; not copyable, movable (the source is
// emptied: name 0, every location -1, no uniform values kept).
class ShaderProgram {
public:
    ShaderProgram(const std::string& vertexPath, const std::string& fragmentPath,
                  const std::string& defines = std::string());
    ~ShaderProgram();

    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;

    // The GL program name; never 0 once the constructor has returned.
    GLuint id() const { return name; }
    // The locations looked up after linking.
    const ProgramLocations& locations() const { return uniformsAndAttributes; }
    // The values sent to this program's uniforms through it (see
    // UniformValues); starts with none. The program must be current while
    // they are set. Reachable through a const program: setting a uniform
    // changes what the program holds, not which program it is.
    UniformValues& uniformValues() const { return values; }

private:
    // Reads and compiles one stage; returns the shader name or throws.
    GLuint compileShader(const std::string& path, GLenum type, const std::string& defines);

    GLuint name = 0;
    ProgramLocations uniformsAndAttributes;
    mutable UniformValues values;
};
