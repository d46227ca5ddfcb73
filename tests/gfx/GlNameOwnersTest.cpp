// Only gfx/ makes or deletes GL names: every other layer holds them through
// gfx's owners (Buffer, VertexArray, Framebuffer, TextureName, Texture, Mesh,
// ShaderProgram, CachedLayer), so each name has exactly one owner.
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// "app/Overlay.cpp:12 glGenBuffers" for each call that makes or deletes a GL
// name in `text` (glGenerateMipmap makes none).
std::vector<std::string> nameCalls(const std::string& path, const std::string& text)
{
    static const std::regex call(R"(\bgl(Gen(?!erateMipmap)[A-Z]\w*|Delete[A-Z]\w*|Create(Program|Shader)\w*)\b)");
    std::vector<std::string> found;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        for (std::sregex_iterator it(line.begin(), line.end(), call), end; it != end; ++it)
            found.push_back(path + ":" + std::to_string(number) + " " + it->str());
    return found;
}

TEST(GlNameOwnersTest, FindsTheCallsThatMakeOrDeleteNames)
{
    const std::string text = "glGenBuffers(1, &b);\n"
                             "glGenerateMipmap(GL_TEXTURE_2D); glBindBuffer(GL_ARRAY_BUFFER, b);\n"
                             "  glDeleteVertexArrays(1, &a); glGenTextures(1, &t);\n"
                             "const GLuint p = glCreateProgram(); glCreateShader(GL_VERTEX_SHADER);\n"
                             "myglGenBuffers(); glGen; glDeleteProgram(p);\n";
    const std::vector<std::string> expected = {
        "x.cpp:1 glGenBuffers",       "x.cpp:3 glDeleteVertexArrays", "x.cpp:3 glGenTextures",
        "x.cpp:4 glCreateProgram",    "x.cpp:4 glCreateShader",       "x.cpp:5 glDeleteProgram",
    };
    EXPECT_EQ(nameCalls("x.cpp", text), expected);
}

// The headers and sources directly in `dir`, in name order.
std::vector<fs::path> sourceFiles(const fs::path& dir)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".h" || entry.path().extension() == ".cpp")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string contents(const fs::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GlNameOwnersTest, NoLayerButGfxMakesOrDeletesGlNames)
{
    std::vector<std::string> found;
    std::size_t scanned = 0;
    for (const std::string folder : {"base", "audio", "scene", "game", "fx", "net", "app"}) {
        const fs::path dir = fs::path(sourceDir()) / folder;
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        for (const fs::path& file : sourceFiles(dir)) {
            const std::vector<std::string> calls = nameCalls(folder + "/" + file.filename().string(), contents(file));
            found.insert(found.end(), calls.begin(), calls.end());
            ++scanned;
        }
    }
    EXPECT_GT(scanned, 100u); // the scan found the tree
    EXPECT_EQ(found, std::vector<std::string>());
}

} // namespace
