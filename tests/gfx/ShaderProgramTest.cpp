/*
 * Builds programs from shader files, most of them written to a temporary folder per test, and
 * compares the outcome with what GL reports when asked directly. The free helpers compile and link
 * the same sources without ShaderProgram, so the expected error texts come from the driver at hand
 * and are not fixed in the code. For refused pairs the fixture compares the set of live GL names
 * before and after, which shows objects left behind by a constructor that threw. The later tests
 * check the recorded locations, first with fixed numbers and then by name for the game's own
 * shaders, and finally what a move leaves in its source and its target.
 */
#include "gfx/ShaderProgram.h"
#include "support/GlContext.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Links with FragmentSource through the vec3 `shade`. `position` feeds both outputs, so it stays
// an active attribute; the move test needs its location to be 0 or higher.
const char* const VertexSource = "#version 330 core\n"
                                 "in vec3 position;\n"
                                 "out vec3 shade;\n"
                                 "void main() { shade = position; gl_Position = vec4(position, 1.0); }\n";
const char* const FragmentSource = "#version 330 core\n"
                                   "in vec3 shade;\n"
                                   "out vec4 color;\n"
                                   "void main() { color = vec4(shade, 1.0); }\n";
// Compiles, but takes the vertex shader's vec3 varying as a vec4.
const char* const MismatchedFragmentSource = "#version 330 core\n"
                                             "in vec4 shade;\n"
                                             "out vec4 color;\n"
                                             "void main() { color = shade; }\n";
const char* const BrokenSource = "#version 330 core\n"
                                 "void main() { this is not a shader }\n";
const char* const OpenFailed = "Could not open file";
// Link errors are expected to begin with this text too, followed by the program's log instead of a
// shader's.
const char* const CompileFailed = "Shader not compiled.\n";
// Upper end of the scan in liveShaderObjects. An object with a higher name would not be noticed,
// so the leak checks rely on the driver handing out small numbers.
constexpr GLuint HighestNameScanned = 2048;

// Every program and shader object alive in the context.
std::set<GLuint> liveShaderObjects()
{
    glUseProgram(0); // a current program would only be flagged for deletion
    std::set<GLuint> names;
    // GL has no call that lists its objects, so each candidate name is asked for in turn. Programs
    // and shaders share one name space, hence one set for both; 0 is never an object's name and is
    // skipped.
    for (GLuint name = 1; name <= HighestNameScanned; ++name)
        if (glIsProgram(name) || glIsShader(name))
            names.insert(name);
    return names;
}

std::string infoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the terminating null and is 0 when there is no log. The extra
    // byte keeps the buffer non-empty and terminated even then, so an object without a log gives
    // an empty string.
    std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    return log.data();
}

// Returns the shader whether or not it compiled, since the callers want the log of a failure. The
// caller owns the name and has to delete it.
GLuint compiled(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// What the driver says about compiling `source`, asked directly.
std::string compileLog(GLenum type, const char* source)
{
    const GLuint shader = compiled(type, source);
    const std::string log = infoLog(shader, false);
    glDeleteShader(shader);
    return log;
}

// What the driver says about linking the pair, asked directly.
std::string linkLog(const char* vertex, const char* fragment)
{
    const GLuint program = glCreateProgram();
    const GLuint shaders[] = {compiled(GL_VERTEX_SHADER, vertex), compiled(GL_FRAGMENT_SHADER, fragment)};
    for (GLuint shader : shaders)
        glAttachShader(program, shader);
    glLinkProgram(program);
    // Starts as GL_TRUE so that a query that fails to write anything makes the expectation below
    // fail instead of passing unnoticed.
    GLint linked = GL_TRUE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_FALSE) << "the pair was meant not to link";
    // The log belongs to the program object, so it has to be copied out before the program is
    // deleted. Deleting the program detaches the shaders, and the glDeleteShader calls after it
    // then free them at once.
    const std::string log = infoLog(program, true);
    glDeleteProgram(program);
    for (GLuint shader : shaders)
        glDeleteShader(shader);
    return log;
}

// Gives each test its own folder with a good pair and a broken file. A test that leaves a GL error
// pending fails in TearDown, even when its own expectations held.
class ShaderProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = makeTempDir("brimvolley-shader-");
        vertex = write("ok.vert", VertexSource);
        fragment = write("ok.frag", FragmentSource);
        broken = write("broken.glsl", BrokenSource);
        // Only a path: nothing is ever written there, so opening it has to fail.
        missing = dir + "/missing.glsl";
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir);
        EXPECT_EQ(takeGlError(), 0u);
    }

    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = dir + "/" + name;
        // Binary mode keeps line ends as given, which the test of Windows line ends depends on.
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a caller can hand the path to ShaderProgram. Writing to a name again
        // replaces the old contents.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The message of the refused pair; also checks that nothing was left in GL.
    static std::string refusal(const std::string& vertexPath, const std::string& fragmentPath,
                               const std::string& defines = std::string())
    {
        const std::set<GLuint> before = liveShaderObjects();
        std::string message;
        try {
            ShaderProgram program(vertexPath, fragmentPath, defines);
            // Reached only if the constructor did not throw. The failure is recorded, the program
            // is destroyed at the end of the try block, and an empty message is returned.
            ADD_FAILURE() << "built program " << program.id();
        } catch (const std::runtime_error& error) {
            message = error.what();
        }
        // The comparison is of names, not of counts, so an object that was deleted and another
        // that was leaked cannot cancel out.
        EXPECT_EQ(liveShaderObjects(), before) << "GL objects left behind";
        return message;
    }

    std::string dir, vertex, fragment, broken, missing;
};

TEST_F(ShaderProgramTest, ALinkedProgramOwnsItsNameAndFlagsItsShadersForDeletion)
{
    // Taken before the inner scope, whose end runs the destructor, so that the last line can tell
    // whether the program and both shaders are gone.
    const std::set<GLuint> before = liveShaderObjects();
    {
        ShaderProgram program(vertex, fragment);
        ASSERT_NE(program.id(), 0u);
        EXPECT_TRUE(glIsProgram(program.id()));
        GLint linked = GL_FALSE;
        glGetProgramiv(program.id(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);

        // Room for four although two are expected, so that a third attached shader would show up
        // in the count.
        GLuint shaders[4] = {};
        GLsizei count = 0;
        glGetAttachedShaders(program.id(), 4, &count, shaders);
        ASSERT_EQ(count, 2);
        std::set<GLint> types;
        for (GLsizei i = 0; i < count; ++i) {
            GLint flagged = GL_FALSE, type = 0;
            // glDeleteShader on an attached shader only sets this flag; the object lives on until
            // it is detached. Deleting the program detaches its shaders, so flagged ones vanish
            // with it, while an unflagged one would outlive it.
            glGetShaderiv(shaders[i], GL_DELETE_STATUS, &flagged);
            glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
            EXPECT_EQ(flagged, GL_TRUE) << "shader " << shaders[i] << " is kept";
            types.insert(type);
        }
        EXPECT_EQ(types, (std::set<GLint>{GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}));
    }
    EXPECT_EQ(liveShaderObjects(), before) << "the destructor deletes the program and with it the shaders";
}

TEST_F(ShaderProgramTest, SourcesCompileExactlyAsStored)
{
    const std::string lines[] = {"#version 330 core", "in vec3 position;",
                                 "void main() { gl_Position = vec4(position, 1.0); }"};
    struct Case {
        const char* name;
        const char* lineEnd;
        bool finalLineEnd;
    };
    const Case cases[] = {
        {"line feeds", "\n", true},
        {"Windows line ends", "\r\n", true},
        {"Windows line ends, no final one", "\r\n", false},
        {"no final line feed", "\n", false},
    };
    // Takes no input from the vertex stage, so whether a pair links depends on the styled vertex
    // file alone.
    const std::string plainFragment =
        write("plain.frag", "#version 330 core\nout vec4 color;\nvoid main() { color = vec4(1.0); }\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (std::size_t i = 0; i < std::size(lines); ++i) {
            text += lines[i];
            // Puts a line end after every line but the last, which gets one only if the case asks
            // for it. Three lines with "\r\n" and no final one therefore hold two line ends, and
            // the text stops at the closing brace. Losing that last character on reading would
            // break the compile.
            if (i + 1 < std::size(lines) || c.finalLineEnd)
                text += c.lineEnd;
        }
        const ShaderProgram program(write("styled.vert", text), plainFragment);
        EXPECT_NE(program.id(), 0u);
    }
}

TEST_F(ShaderProgramTest, TheVertexFileIsReadAndCompiledBeforeTheFragmentFile)
{
    // Rows with two faults show the order of work by which fault is reported. A broken vertex file
    // with an absent fragment file must give the compile log, so the vertex stage is compiled
    // before the fragment file is opened.
    const std::string vertexLog = CompileFailed + compileLog(GL_VERTEX_SHADER, BrokenSource);
    struct Case {
        const char* name;
        std::string vertexPath, fragmentPath, message;
    };
    const Case cases[] = {
        {"missing vertex, broken fragment", missing, broken, OpenFailed},
        {"missing vertex, good fragment", missing, fragment, OpenFailed},
        {"good vertex, missing fragment", vertex, missing, OpenFailed},
        {"broken vertex, missing fragment", broken, missing, vertexLog},
        {"a folder as vertex file", dir, fragment, OpenFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.vertexPath, c.fragmentPath), c.message);
    }
}

TEST_F(ShaderProgramTest, ACompileErrorCarriesTheCompilerLog)
{
    const std::string fragmentLog = compileLog(GL_FRAGMENT_SHADER, BrokenSource);
    // With an empty log the comparison below would hold for a bare prefix and would not show that
    // the log is carried along.
    ASSERT_FALSE(fragmentLog.empty());
    EXPECT_EQ(refusal(vertex, broken), CompileFailed + fragmentLog);
}

TEST_F(ShaderProgramTest, ALinkErrorCarriesTheProgramLog)
{
    // Both sources compile on their own; the vec3 output against the vec4 input is found only at
    // link time, so the text has to come from the program's log.
    const std::string log = linkLog(VertexSource, MismatchedFragmentSource);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(refusal(vertex, write("mismatched.frag", MismatchedFragmentSource)), CompileFailed + log);
}

TEST_F(ShaderProgramTest, DefinesAreCompiledIntoBothStagesAfterTheVersionLine)
{
    // Each stage declares a uniform only when TINT is 1: the vertex stage
    // passes its tint on, the fragment stage adds its own colour.
    const std::string tintedVertex = write("tinted.vert", "#version 330 core\n"
                                                          "#ifndef TINT\n#define TINT 0\n#endif\n"
                                                          "in vec3 position;\n"
                                                          "out vec3 shade;\n"
                                                          "#if TINT\nuniform mat4 M;\n#endif\n"
                                                          "void main() {\n"
                                                          "    shade = position;\n"
                                                          "#if TINT\n    shade = (M * vec4(position, 1.0)).xyz;\n#endif\n"
                                                          "    gl_Position = vec4(position, 1.0);\n"
                                                          "}\n");
    const std::string tintedFragment = write("tinted.frag", "#version 330 core\n"
                                                            "#ifndef TINT\n#define TINT 0\n#endif\n"
                                                            "in vec3 shade;\n"
                                                            "out vec4 color;\n"
                                                            "#if TINT\nuniform vec3 uniformColor;\n#endif\n"
                                                            "void main() {\n"
                                                            "    color = vec4(shade, 1.0);\n"
                                                            "#if TINT\n    color.rgb += uniformColor;\n#endif\n"
                                                            "}\n");
    struct Case {
        const char* name;
        const char* defines;
        bool tinted;
    };
    // A define without its line feed must not run into the text that follows it. With two lines
    // the second has to count as well. "TINT 0" skips the file's own default but still leaves `#if
    // TINT` false.
    const Case cases[] = {
        {"none", "", false},
        {"one line", "#define TINT 1\n", true},
        {"one line without its line feed", "#define TINT 1", true},
        {"two lines", "#define OTHER 2\n#define TINT 1\n", true},
        {"set to what the file assumes", "#define TINT 0\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShaderProgram program(tintedVertex, tintedFragment, c.defines);
        // GL gives -1 for a uniform that is not in the linked program, so the sign of the location
        // tells which branch of the `#if` was compiled.
        EXPECT_EQ(program.locations().M >= 0, c.tinted) << "vertex stage";
        EXPECT_EQ(program.locations().uniformColor >= 0, c.tinted) << "fragment stage";
    }
}

TEST_F(ShaderProgramTest, WithDefinesTheLogStillCountsTheFilesLines)
{
    const std::string log = compileLog(GL_FRAGMENT_SHADER, BrokenSource);
    // How a log writes line numbers is up to the driver. This asserts the form `:2(` first, so
    // that the comparison below really involves a line number.
    ASSERT_NE(log.find(":2("), std::string::npos) << "the error is on the file's second line: " << log;
    EXPECT_EQ(refusal(vertex, broken, "#define TINT 1\n#define OTHER 2\n"), CompileFailed + log);
}

// Every name a location is kept for, and where the record keeps it.
struct LocationName {
    // A pointer to member lets one loop read any field of the record by table row. `attribute`
    // picks the GL query, as attributes and uniforms are looked up by separate calls.
    GLint ProgramLocations::*field;
    const char* name;
    bool attribute;
};
// The check of the game's shaders walks this table, so a field without a row here is not compared
// there.
const LocationName LocationNames[] = {
    {&ProgramLocations::M, "M", false},
    {&ProgramLocations::V, "V", false},
    {&ProgramLocations::MV, "MV", false},
    {&ProgramLocations::MVP, "MVP", false},
    {&ProgramLocations::depthBiasMVP, "depthBiasMVP", false},
    {&ProgramLocations::depthMVP, "depthMVP", false},
    {&ProgramLocations::colorTexture, "colorTexture", false},
    {&ProgramLocations::shadowMap, "shadowMap", false},
    {&ProgramLocations::colorMode, "colorMode", false},
    {&ProgramLocations::uniformColor, "uniformColor", false},
    {&ProgramLocations::lightColor, "lightColor", false},
    {&ProgramLocations::lightPower, "lightPower", false},
    {&ProgramLocations::lightPosition, "lightPosition", false},
    {&ProgramLocations::screenSize, "screenSize", false},
    {&ProgramLocations::atlas, "atlas", false},
    {&ProgramLocations::area, "area", false},
    {&ProgramLocations::picture, "picture", false},
    {&ProgramLocations::position, "position", true},
    {&ProgramLocations::normal, "normal", true},
    {&ProgramLocations::uv, "uv", true},
    {&ProgramLocations::particle, "particle", true},
};

TEST_F(ShaderProgramTest, AttributeLocationsComeFromTheLinkedProgram)
{
    // Locations fixed in the source: the record must hold exactly these.
    const std::string placed = write("placed.vert", "#version 330 core\n"
                                                    "layout(location = 3) in vec3 position;\n"
                                                    "layout(location = 1) in vec4 particle;\n"
                                                    "out vec3 shade;\n"
                                                    "void main() { shade = particle.xyz;\n"
                                                    "              gl_Position = vec4(position, 1.0); }\n");
    // The fixed numbers run against the order of declaration, so a record that merely counted
    // attributes would not pass. `particle` reaches the colour through `shade`, which keeps it
    // active.
    const ShaderProgram program(placed, fragment);
    const ProgramLocations& at = program.locations();
    EXPECT_EQ(at.position, 3);
    EXPECT_EQ(at.particle, 1);
    EXPECT_EQ(at.normal, -1) << "not declared";
    EXPECT_EQ(at.uv, -1) << "not declared";
    EXPECT_EQ(at.M, -1) << "no uniforms at all";
}

TEST_F(ShaderProgramTest, TheGameShadersLocationsAreTheOnesGlGivesByName)
{
    struct Pair {
        const char* vertex;
        const char* fragment;
        std::set<std::string> used; // names the pair must have a location for
    };
    // The paths are relative, so the test has to be started from a directory whose parent holds
    // `shader`.
    const Pair pairs[] = {
        {"../shader/generic.vert", "../shader/generic.frag",
         {"M", "V", "MVP", "depthBiasMVP", "colorTexture", "shadowMap", "colorMode", "uniformColor", "lightColor",
          "lightPower", "lightPosition", "position", "normal", "uv"}},
        {"../shader/shadow.vert", "../shader/shadow.frag", {"M", "depthMVP", "position"}},
        {"../shader/particle.vert", "../shader/particle.frag", {"MVP", "position", "particle"}},
        {"../shader/overlay.vert", "../shader/overlay.frag", {"screenSize", "atlas", "position", "uv"}},
        {"../shader/trail.vert", "../shader/trail.frag", {"MVP", "position"}},
        {"../shader/layer.vert", "../shader/layer.frag", {"area", "picture"}},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.vertex);
        const ShaderProgram program(pair.vertex, pair.fragment);
        const ProgramLocations& at = program.locations();
        for (const LocationName& n : LocationNames) {
            const GLint byName = n.attribute ? glGetAttribLocation(program.id(), n.name)
                                             : glGetUniformLocation(program.id(), n.name);
            // Names a pair does not use are compared too: both sides must then be -1.
            EXPECT_EQ(at.*n.field, byName) << n.name;
            // Equality alone would also hold if a name were absent on both sides, for instance
            // after a uniform was renamed in a shader. The names listed for the pair must
            // therefore have a real location.
            if (pair.used.count(n.name) != 0) {
                EXPECT_GE(at.*n.field, 0) << n.name << " is used by the pair";
            }
        }
    }
}

TEST_F(ShaderProgramTest, MovingHandsTheProgramOver)
{
    ShaderProgram first(vertex, fragment);
    const GLuint name = first.id();
    const GLint position = first.locations().position;
    ASSERT_GE(position, 0);
    ShaderProgram second(std::move(first));
    // Reading `first` after the move is intended: an emptied program has id 0 and all that is
    // asked of it here is that it no longer refers to the moved name.
    EXPECT_EQ(first.id(), 0u);
    EXPECT_EQ(second.id(), name);
    EXPECT_EQ(first.locations().position, -1) << "the emptied source keeps no locations";
    EXPECT_EQ(second.locations().position, position);

    // Move assignment differs from construction in that the target already owns a program, which
    // must be deleted and not just overwritten.
    ShaderProgram third(vertex, fragment);
    const GLuint replaced = third.id();
    third = std::move(second);
    EXPECT_EQ(second.id(), 0u);
    EXPECT_EQ(third.id(), name);
    // A program that is current is only flagged on deletion and glIsProgram would still accept it,
    // so none may be current when the replaced name is checked.
    glUseProgram(0);
    EXPECT_FALSE(glIsProgram(replaced)) << "the program it held is deleted";
    EXPECT_TRUE(glIsProgram(name));
}

} // namespace
