// Every include in a layer folder names its own folder or a layer below it.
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
    std::string path; // relative to the repository, e.g. "scene/Sun.cpp"
    std::string text;
};

// One line per include that leaves the folder's reach: "scene/X.cpp:3 includes game/Y.h".
std::vector<std::string> violations(const Layers& layers, const std::vector<SourceFile>& files)
{
    static const std::regex include(R"(^\s*#\s*include\s*"([^"/]+)/([^"]+)\")");
    std::vector<std::string> found;
    for (const SourceFile& file : files) {
        const std::string folder = file.path.substr(0, file.path.find('/'));
        if (layers.count(folder) == 0)
            continue;
        const std::set<std::string> allowed = reachable(layers, folder);
        std::istringstream in(file.text);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (std::regex_search(line, match, include) && allowed.count(match[1].str()) == 0)
                found.push_back(file.path + ":" + std::to_string(number) + " includes " + match[1].str() + "/" +
                                match[2].str());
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
    };
    const std::vector<std::string> expected = {
        "scene/Trail.cpp:2 includes game/Match.h",
        "audio/Voice.cpp:1 includes gfx/Gl.h",
        "game/Rules.h:2 includes tests/support/Fake.h",
    };
    EXPECT_EQ(violations(layers, files), expected);
}

TEST(LayersTest, NoIncludeInTheTreeRunsUpward)
{
    std::ifstream layersFile(fs::path(binaryDir()) / "layers.txt");
    ASSERT_TRUE(layersFile) << "the build writes layers.txt";
    const Layers layers = parseLayers(layersFile);
    for (const char* folder : {"base", "gfx", "audio", "scene", "game", "fx", "app"})
        EXPECT_EQ(layers.count(folder), 1u) << folder;

    std::vector<SourceFile> files;
    for (const auto& [folder, uses] : layers) {
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(sourceDir()) / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".h" && extension != ".cpp")
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            files.push_back({folder + "/" + entry.path().filename().string(), text.str()});
        }
    }
    EXPECT_GT(files.size(), 100u); // the scan found the tree
    EXPECT_EQ(violations(layers, files), std::vector<std::string>());
}

} // namespace
