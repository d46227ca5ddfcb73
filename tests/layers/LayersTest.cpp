// Every include in a layer folder names its own folder or a layer below it,
// and so does every include of a layer's tests (tests/<layer>), which may
// also use the shared test folders (support/, tools/). Quoted includes and
// angle-bracket ones that name a layer folder are read alike.
// The layers and what each uses come from the build (build/layers.txt, written
// by brimvolley_layer in the top CMakeLists.txt), so the link graph and this
// check are one list.
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Layers = std::map<std::string, std::vector<std::string>>; // folder -> the layers it uses directly

// "gfx:base" lines, as the build writes them (uses separated by ';').
Layers parseLayers(std::istream& in)
{
    Layers layers;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::vector<std::string>& uses = layers[line.substr(0, colon)];
        std::stringstream list(line.substr(colon + 1));
        for (std::string lower; std::getline(list, lower, ';');)
            if (!lower.empty())
                uses.push_back(lower);
    }
    return layers;
}

// The folders `folder` may include from: itself and every layer below it.
std::set<std::string> reachable(const Layers& layers, const std::string& folder)
{
    std::set<std::string> seen{folder};
    std::vector<std::string> open{folder};
    while (!open.empty()) {
        const std::string next = open.back();
        open.pop_back();
        const auto found = layers.find(next);
        if (found == layers.end())
            continue;
        for (const std::string& lower : found->second)
            if (seen.insert(lower).second)
                open.push_back(lower);
    }
    return seen;
}

struct SourceFile {
    std::string path; // relative to the repository, e.g. "scene/Sun.cpp" or "tests/scene/SunTest.cpp"
    std::string text;
};

const std::string TestsFolder = "tests";

// The layer a file belongs to ("scene" for "scene/Sun.cpp" and for
// "tests/scene/SunTest.cpp"), and whether it is a test; empty outside the layers.
std::string layerOf(const Layers& layers, const std::string& path, bool& test)
{
    std::string folder = path.substr(0, path.find('/'));
    test = folder == TestsFolder;
    if (test) {
        const std::string rest = path.substr(folder.size() + 1);
        const std::size_t slash = rest.find('/');
        folder = slash == std::string::npos ? std::string() : rest.substr(0, slash);
    }
    return layers.count(folder) != 0 ? folder : std::string();
}

// One line per include that leaves the folder's reach: "scene/X.cpp:3 includes game/Y.h".
// A layer's sources may include only their layer and those below it; its
// tests also any folder that is no layer (the shared test helpers). An
// angle-bracket include is checked only when it names a layer folder (the
// others are the libraries').
std::vector<std::string> violations(const Layers& layers, const std::vector<SourceFile>& files)
{
    static const std::regex include(R"(^\s*#\s*include\s*(["<])([^"<>/]+)/([^"<>]+)[">])");
    std::vector<std::string> found;
    for (const SourceFile& file : files) {
        bool test = false;
        const std::string layer = layerOf(layers, file.path, test);
        if (layer.empty())
            continue;
        const std::set<std::string> allowed = reachable(layers, layer);
        std::istringstream in(file.text);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include))
                continue;
            const std::string folder = match[2].str();
            const bool isLayer = layers.count(folder) != 0;
            const bool angle = match[1].str() == "<";
            if ((angle || test) && !isLayer)
                continue;
            if (allowed.count(folder) == 0)
                found.push_back(file.path + ":" + std::to_string(number) + " includes " + folder + "/" +
                                match[3].str());
        }
    }
    return found;
}

TEST(LayersTest, FindsIncludesThatRunUpwardOrSideways)
{
    std::istringstream text("base:\ngfx:base\naudio:base\nscene:gfx\ngame:scene\nfx:game;audio\napp:fx\n");
    const Layers layers = parseLayers(text);
    const std::vector<SourceFile> files = {
        {"gfx/Mesh.cpp", "#include \"gfx/Mesh.h\"\n#include \"base/Finite.h\"\n#include <GL/glew.h>\n"},
        {"app/World.cpp", "#include \"fx/Sky.h\"\n#include \"gfx/Mesh.h\"\n#include \"audio/Sound.h\"\n"},
        {"scene/Trail.cpp", "// #include \"game/Match.h\" in a comment is no include\n"
                            "  #  include \"game/Match.h\"\n"},
        {"audio/Voice.cpp", "#include \"gfx/Gl.h\"\n"},
        {"game/Rules.h", "#include \"scene/Input.h\"\n#include \"tests/support/Fake.h\"\n"},
        {"bench/Any.cpp", "#include \"app/World.h\"\n"}, // outside the layers: not checked
        {"scene/Light.cpp", "#include <glm/vec3.hpp>\n#include <game/Tank.h>\n#include <gfx/Mesh.h>\n"},
        {"tests/game/RulesTest.cpp", "#include \"support/GameWorld.h\"\n#include \"tools/scripted/Keys.h\"\n"
                                     "#include \"game/Match.h\"\n#include <gtest/gtest.h>\n#include \"app/Frame.h\"\n"
                                     "#include <fx/Sky.h>\n#include \"Local.h\"\n"},
        {"tests/robust/WorldTest.cpp", "#include \"app/World.h\"\n"}, // the whole game's suite: not checked
        {"tests/README.md", "#include \"app/World.h\"\n"},         // no layer
    };
    const std::vector<std::string> expected = {
        "scene/Trail.cpp:2 includes game/Match.h",
        "audio/Voice.cpp:1 includes gfx/Gl.h",
        "game/Rules.h:2 includes tests/support/Fake.h",
        "scene/Light.cpp:2 includes game/Tank.h",
        "tests/game/RulesTest.cpp:5 includes app/Frame.h",
        "tests/game/RulesTest.cpp:6 includes fx/Sky.h",
    };
    EXPECT_EQ(violations(layers, files), expected);
}

TEST(LayersTest, NoIncludeInTheTreeRunsUpward)
{
    std::ifstream layersFile(fs::path(binaryDir()) / "layers.txt");
    ASSERT_TRUE(layersFile) << "the build writes layers.txt";
    const Layers layers = parseLayers(layersFile);
    for (const char* folder : {"base", "gfx", "audio", "scene", "game", "fx", "net", "app"})
        EXPECT_EQ(layers.count(folder), 1u) << folder;

    std::vector<SourceFile> files;
    std::size_t testFiles = 0;
    for (const auto& [folder, uses] : layers) {
        for (const std::string& within : {folder, TestsFolder + "/" + folder}) {
            const fs::path dir = fs::path(sourceDir()) / within;
            if (!fs::is_directory(dir))
                continue;
            for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
                const std::string extension = entry.path().extension().string();
                if (extension != ".h" && extension != ".cpp")
                    continue;
                std::ifstream in(entry.path());
                std::stringstream text;
                text << in.rdbuf();
                files.push_back({within + "/" + entry.path().filename().string(), text.str()});
                if (within != folder)
                    ++testFiles;
            }
        }
    }
    EXPECT_GT(files.size(), 200u); // the scan found the tree
    EXPECT_GT(testFiles, 50u);     // and the layers' tests
    EXPECT_EQ(violations(layers, files), std::vector<std::string>());
}

} // namespace
