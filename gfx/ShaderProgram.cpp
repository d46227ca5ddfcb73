/*
 * Reads, compiles and links two shader files into one GL program, then looks up its locations.
 * compileShader either returns a compiled shader or deletes it and throws, so the constructor's
 * catch block has only finished shaders and the program to delete. Moves carry the name, locations
 * and kept uniform values together, because the last two are meaningful only for that program.
 */
#include "gfx/ShaderProgram.h"

#include "gfx/ReadFile.h"

#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Builds the exception for a failed compile or link from the object's info log.
template <typename GetIv, typename GetLog>
std::runtime_error logError(GLuint object, GetIv getIv, GetLog getLog)
{
    GLint length = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return std::runtime_error("Could not compile shader: no log");
    // The extra zero byte keeps the text terminated even if GL writes nothing into the buffer.
    std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
    getLog(object, length, nullptr, log.data());
    return std::runtime_error(std::string("Shader not compiled.\n") + log.data());
}

} // namespace

ShaderProgram::ShaderProgram(const std::string& vertexPath, const std::string& fragmentPath,
                             const std::string& defines)
{
    name = glCreateProgram();
    if (name == 0)
        throw std::runtime_error("Could not create program");

    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    // The destructor does not run when a constructor throws, so the program must be deleted here.
    // A shader name still at 0 marks a stage that never compiled: if the fragment stage fails,
    // only the vertex shader is deleted.
    try {
        vertexShader = compileShader(vertexPath, GL_VERTEX_SHADER, defines);
        fragmentShader = compileShader(fragmentPath, GL_FRAGMENT_SHADER, defines);

        glAttachShader(name, vertexShader);
        glAttachShader(name, fragmentShader);
        glLinkProgram(name);

        GLint linked = GL_FALSE;
        glGetProgramiv(name, GL_LINK_STATUS, &linked);
        // logError runs before the catch block deletes the program, while its log can still be
        // read.
        if (linked != GL_TRUE)
            throw logError(name, glGetProgramiv, glGetProgramInfoLog);
    } catch (...) {
        if (vertexShader != 0)
            glDeleteShader(vertexShader);
        if (fragmentShader != 0)
            glDeleteShader(fragmentShader);
        glDeleteProgram(name);
        name = 0;
        throw;
    }
    // Both shaders are still attached, so GL only marks them for deletion and frees them along
    // with the program.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    uniformsAndAttributes = ProgramLocations::lookUp(name);
}

ShaderProgram::~ShaderProgram()
{
    if (name != 0)
        glDeleteProgram(name);
}

ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : name(std::exchange(other.name, 0))
    , uniformsAndAttributes(std::exchange(other.uniformsAndAttributes, ProgramLocations()))
    , values(std::exchange(other.values, UniformValues()))
{
}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept
{
    if (this != &other) {
        if (name != 0)
            glDeleteProgram(name);
        name = std::exchange(other.name, 0);
        uniformsAndAttributes = std::exchange(other.uniformsAndAttributes, ProgramLocations());
        values = std::exchange(other.values, UniformValues());
    }
    return *this;
}

GLuint ShaderProgram::compileShader(const std::string& path, GLenum type, const std::string& defines)
{
    std::vector<char> source;
    // Reading comes before glCreateShader, so a file that cannot be read leaves no shader to
    // delete.
    readFile(path, source);

    const GLuint shader = glCreateShader(type);
    if (shader == 0)
        throw std::runtime_error("Could not create shader");

    // An empty file still hands GL a valid pointer (GL refuses a null string).
    const GLchar* text = source.empty() ? "" : source.data();
    // The bytes from readFile carry no terminator, so GL must be given the length.
    const GLint length = static_cast<GLint>(source.size());
    if (defines.empty()) {
        glShaderSource(shader, 1, &text, &length);
    } else {
        // The file's "#version" line, the defines, then the rest of the file
        // numbered from its own second line on.
        const std::string_view file(text, source.size());
        const std::size_t lineEnd = file.find('\n');
        const bool versioned = file.rfind("#version", 0) == 0 && lineEnd != std::string_view::npos;
        const std::size_t split = versioned ? lineEnd + 1 : 0;
        const std::string inserted = defines + (defines.back() == '\n' ? "" : "\n") + (versioned ? "#line 2\n" : "#line 1\n");
        const GLchar* parts[3] = {text, inserted.c_str(), text + split};
        const GLint lengths[3] = {static_cast<GLint>(split), static_cast<GLint>(inserted.size()),
                                  static_cast<GLint>(source.size() - split)};
        glShaderSource(shader, 3, parts, lengths);
    }
    glCompileShader(shader);

    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        // The log belongs to the shader, so it is copied into the exception before the shader is
        // deleted.
        std::runtime_error error = logError(shader, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(shader);
        throw error;
    }
    return shader;
}
