// The real game binary, started over a copy of its asset folders in which one
// file is broken: missing, empty, cut short, the wrong kind of file, the
// wrong bit depth, compressed or too large, a header that lies about sizes or
// offsets, garbage, a model without meshes or normals, with polygons or with
// indices out of range, a sound that is no sound or lasts too long. Each
// start must end with one "Error on init: " line
// naming the fault, status 255 (-1), within the hang limit, without the
// memory a lying header asks for, and (in the sanitizer build) without a
// sanitizer report.
#include "support/TestPaths.h"
#include "tools/support/ChildProcess.h"
#include "tools/support/WriteFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int StartupFailedStatus = 255; // -1 as the shell sees it
constexpr auto HangLimit = std::chrono::seconds(60);
// Start-up memory may grow by this much over the run that fails last (the
// font, after everything else was built) before a case counts as one that
// believed a lying size.
constexpr double MemoryMarginMiB = 96.0;

// Starts the game in `workingDir` with the argument "window" and kills it at
// the hang limit.
ChildRun runGame(const std::string& workingDir)
{
    return runChild({BRIMVOLLEY_GAME, {"window"}, workingDir, {}, HangLimit});
}

Bytes readBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Little-endian edits of a BMP header.
Bytes put16(Bytes b, std::size_t at, std::uint16_t value)
{
    b.at(at) = static_cast<unsigned char>(value & 0xff);
    b.at(at + 1) = static_cast<unsigned char>(value >> 8);
    return b;
}
Bytes put32(Bytes b, std::size_t at, std::uint32_t value)
{
    b = put16(std::move(b), at, static_cast<std::uint16_t>(value & 0xffff));
    return put16(std::move(b), at + 2, static_cast<std::uint16_t>(value >> 16));
}

Bytes garbage(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes b(size);
    for (unsigned char& c : b)
        c = static_cast<unsigned char>(random() & 0xff);
    return b;
}

Bytes firstBytes(const Bytes& b, std::size_t count) { return Bytes(b.begin(), b.begin() + std::min(count, b.size())); }

constexpr const char* Missing = "<missing>";
constexpr const char* Directory = "<directory>";

// One broken start: `file` (relative to the asset root) gets `content`
// (or is removed, or becomes a directory); the output must be exactly one
// "Error on init: " line starting with `message` (a compiler log may follow
// the message on further lines when `more` is set; with `library`, the
// message is only the start of the line and a library's reason ends it).
struct Case {
    std::string name;
    std::string file;
    std::function<Bytes(const Bytes& original, const std::map<std::string, Bytes>& assets)> content;
    std::string special; // Missing, Directory or empty
    std::string message;
    bool more = false;
    bool library = false;
};

Case broken(std::string name, std::string file, std::function<Bytes(const Bytes&)> content, std::string message,
            bool more = false)
{
    return {std::move(name), std::move(file),
            [content](const Bytes& original, const std::map<std::string, Bytes>&) { return content(original); }, "",
            std::move(message), more};
}

Case replacedBy(std::string name, std::string file, std::string other, std::string message)
{
    return {std::move(name), std::move(file),
            [other](const Bytes&, const std::map<std::string, Bytes>& assets) { return assets.at(other); }, "",
            std::move(message)};
}

Case special(std::string name, std::string file, const char* kind, std::string message)
{
    return {std::move(name), std::move(file), nullptr, kind, std::move(message)};
}

const char* const Triangle = "v 0 0 0\nv 100 0 0\nv 0 100 0\nvn 0 0 1\n";

// A sound file that libsndfile cannot read: its reason follows the message.
Case unreadableSound(Case c)
{
    c.message = "Could not read sound file: ";
    c.library = true;
    return c;
}

// A plain WAV file: mono, 8-bit samples at rest, `seconds` long at 8000 Hz.
Bytes quietWav(double seconds)
{
    constexpr std::uint32_t Rate = 8000;
    constexpr std::size_t HeaderBytes = 44;
    const auto samples = static_cast<std::uint32_t>(seconds * Rate);
    Bytes b(HeaderBytes + samples, static_cast<char>(128));
    const auto tag = [&b](std::size_t at, const char* four) { std::copy_n(four, 4, b.begin() + long(at)); };
    tag(0, "RIFF");
    b = put32(std::move(b), 4, static_cast<std::uint32_t>(HeaderBytes - 8 + samples));
    tag(8, "WAVE");
    tag(12, "fmt ");
    b = put32(std::move(b), 16, 16);   // format chunk size
    b = put16(std::move(b), 20, 1);    // PCM
    b = put16(std::move(b), 22, 1);    // one channel
    b = put32(std::move(b), 24, Rate); // samples per second
    b = put32(std::move(b), 28, Rate); // bytes per second
    b = put16(std::move(b), 32, 1);    // bytes per sample frame
    b = put16(std::move(b), 34, 8);    // bits per sample
    tag(36, "data");
    return put32(std::move(b), 40, samples);
}

std::vector<Case> cases()
{
    const std::string noBitmap = "Invalid file format. Bitmap required!";
    const std::string headerCut = "Bitmap header is truncated";
    const std::string pixelsCut = "Bitmap pixel data is truncated";
    const std::string notBgr = "Currently only BGR images are supported for textures";
    const std::string notGrey = "Only 8bit images supported for terrain";
    const std::string noPixels = "Bitmap has no pixels";
    const std::string topDown = "Top-down bitmaps are not supported";
    const std::string compressed = "Compressed bitmaps are not supported";
    const std::string tooLarge = "Bitmap is wider or taller than 65535 pixels";
    const std::string notCompiled = "Shader not compiled.";
    const std::string noMesh = "Model holds no mesh";
    const std::string noNormals = "Model mesh has no normals";
    const std::string notTriangles = "Model faces must be triangles";
    auto half = [](const Bytes& b) { return firstBytes(b, b.size() / 2); };
    auto empty = [](const Bytes&) { return Bytes(); };

    std::vector<Case> table = {
        // Shaders: every program the game builds, one way or another.
        special("missing", "shader/shadow.vert", Missing, "Could not open file"),
        special("directory", "shader/generic.frag", Directory, "Could not open file"),
        broken("empty", "shader/generic.frag", empty, notCompiled, true),
        broken("cut in half", "shader/generic.vert", half, notCompiled, true),
        broken("garbage", "shader/particle.vert", [](const Bytes&) { return garbage(2048, 1); }, notCompiled, true),
        broken("calls a function nobody defines (does not link)", "shader/particleNoA.frag",
               [](const Bytes&) {
                   return text("#version 330 core\nout vec4 color;\nvec4 shade();\n"
                               "void main() { color = shade(); }\n");
               },
               notCompiled, true),
        special("missing", "shader/overlay.frag", Missing, "Could not open file"),
        special("missing", "shader/sky.frag", Missing, "Could not open file"),
        broken("cut in half", "shader/sprite.vert", half, notCompiled, true),
        special("missing", "shader/layer.vert", Missing, "Could not open file"),
        broken("empty", "shader/layer.frag", empty, notCompiled, true),

        // 24-bit textures.
        special("missing", "texture/Sun.bmp", Missing, "File not found"),
        special("directory", "texture/water.bmp", Directory, "File not found"),
        broken("empty", "texture/water.bmp", empty, headerCut),
        broken("header cut short", "texture/Sun.bmp", [](const Bytes& b) { return firstBytes(b, 40); }, headerCut),
        broken("pixels cut short", "texture/Sun.bmp", half, pixelsCut),
        broken("wrong signature", "texture/water.bmp", [](const Bytes& b) { return put16(b, 0, 0x4d58); }, noBitmap),
        broken("a PNG signature", "texture/Sun.bmp",
               [](const Bytes& b) { Bytes p = b; std::copy_n("\x89PNG\r\n\x1a\n", 8, p.begin()); return p; }, noBitmap),
        replacedBy("8 bits per pixel", "texture/water.bmp", "texture/heightmap.bmp", notBgr),
        broken("1 bit per pixel", "texture/Sun.bmp", [](const Bytes& b) { return put16(b, 28, 1); }, notBgr),
        broken("claims 32 bits per pixel", "texture/water.bmp", [](const Bytes& b) { return put16(b, 28, 32); },
               pixelsCut),
        broken("claims 65535 pixels wide", "texture/Sun.bmp", [](const Bytes& b) { return put32(b, 18, 65535); },
               pixelsCut),
        broken("claims 65535 rows", "texture/water.bmp", [](const Bytes& b) { return put32(b, 22, 65535); },
               pixelsCut),
        broken("pixel offset past the end", "texture/Sun.bmp", [](const Bytes& b) { return put32(b, 10, 65000); },
               pixelsCut),
        broken("zero width", "texture/water.bmp", [](const Bytes& b) { return put32(b, 18, 0); }, noPixels),
        broken("top-down rows", "texture/Sun.bmp",
               [](const Bytes& b) { return put32(b, 22, static_cast<std::uint32_t>(-64)); }, topDown),
        broken("garbage", "texture/water.bmp", [](const Bytes&) { return garbage(12342, 2); }, noBitmap),
        broken("flagged RLE8", "texture/Sun.bmp", [](const Bytes& b) { return put32(b, 30, 1); }, compressed),
        broken("bit-field masks", "texture/water.bmp", [](const Bytes& b) { return put32(b, 30, 3); }, compressed),
        broken("65536 pixels wide", "texture/Sun.bmp", [](const Bytes& b) { return put32(b, 18, 65536); }, tooLarge),

        // 8-bit height maps.
        special("missing", "texture/heightmap.bmp", Missing, "File not found"),
        broken("empty", "texture/watermap.bmp", empty, headerCut),
        broken("pixels cut short", "texture/heightmap.bmp", half, pixelsCut),
        replacedBy("24 bits per pixel", "texture/heightmap.bmp", "texture/Sun.bmp", notGrey),
        broken("claims 24 bits per pixel", "texture/watermap.bmp", [](const Bytes& b) { return put16(b, 28, 24); },
               pixelsCut),
        broken("claims 4 bits per pixel", "texture/heightmap.bmp", [](const Bytes& b) { return put16(b, 28, 4); },
               notGrey),
        broken("claims 65535 x 65535", "texture/heightmap.bmp",
               [](const Bytes& b) { return put32(put32(b, 18, 65535), 22, 65535); }, pixelsCut),
        broken("pixel offset past the end", "texture/watermap.bmp",
               [](const Bytes& b) { return put32(b, 10, 0xffffffffu); }, pixelsCut),
        broken("zero rows", "texture/heightmap.bmp", [](const Bytes& b) { return put32(b, 22, 0); }, noPixels),
        broken("top-down rows", "texture/watermap.bmp",
               [](const Bytes& b) { return put32(b, 22, static_cast<std::uint32_t>(-120)); }, topDown),
        broken("garbage", "texture/heightmap.bmp", [](const Bytes&) { return garbage(20278, 3); }, noBitmap),
        broken("flagged RLE8", "texture/heightmap.bmp", [](const Bytes& b) { return put32(b, 30, 1); }, compressed),
        broken("flagged RLE4", "texture/watermap.bmp", [](const Bytes& b) { return put32(b, 30, 2); }, compressed),
        broken("70000 rows", "texture/watermap.bmp", [](const Bytes& b) { return put32(b, 22, 70000); }, tooLarge),

        // Models.
        special("directory", "texture/Tiger/gun.obj", Directory, noMesh),
        broken("empty", "texture/Tiger/turret.obj", empty, ""),
        broken("garbage", "texture/Tiger/body.obj", [](const Bytes&) { return garbage(8192, 4); }, ""),
        broken("text without geometry", "texture/Tiger/gun.obj",
               [](const Bytes&) { return text("# nothing but words\nhello world\no empty\n"); }, noMesh),
        broken("vertices but no faces", "texture/Tiger/turret.obj",
               [](const Bytes&) { return text("v 0 0 0\nv 100 0 0\nv 0 100 0\n"); }, noNormals),
        broken("no normals", "texture/Tiger/body.obj",
               [](const Bytes&) { return text("v 0 0 0\nv 100 0 0\nv 0 100 0\nf 1 2 3\n"); }, noNormals),
        broken("a normal index out of range", "texture/Tiger/gun.obj",
               [](const Bytes&) { return text(std::string(Triangle) + "f 1//1 2//1 3//7\n"); }, noNormals),
        broken("a quad", "texture/Tiger/turret.obj",
               [](const Bytes&) { return text(std::string(Triangle) + "v 100 100 0\nf 1//1 2//1 4//1 3//1\n"); },
               notTriangles),
        broken("a pentagon", "texture/Tiger/gun.obj",
               [](const Bytes&) {
                   return text(std::string(Triangle) + "v 100 100 0\nv 50 150 0\nf 1//1 2//1 4//1 5//1 3//1\n");
               },
               notTriangles),
        broken("a face of two corners", "texture/Tiger/body.obj",
               [](const Bytes&) { return text(std::string(Triangle) + "f 1//1 2//1 3//1\nf 1//1 2//1\n"); },
               notTriangles),
        broken("a triangle and a line", "texture/Tiger/turret.obj",
               [](const Bytes&) { return text(std::string(Triangle) + "f 1//1 2//1 3//1\nl 1 2\n"); },
               notTriangles),
        broken("points", "texture/Tiger/body.obj",
               [](const Bytes&) { return text(std::string(Triangle) + "p 1 2 3\n"); }, noNormals),
    };
    // The game's own models cut short, and models whose faces name vertices
    // that are not there: Assimp refuses some itself (its text varies), the
    // game's own checks catch the rest.
    const std::vector<Case> anyMessage = {
        special("missing", "texture/Tiger/body.obj", Missing, ""),
        broken("cut in half", "texture/Tiger/body.obj", half, ""),
        broken("a normal but no faces", "texture/Tiger/turret.obj", [](const Bytes&) { return text(Triangle); }, ""),
        broken("a vertex index out of range", "texture/Tiger/gun.obj",
               [](const Bytes&) { return text(std::string(Triangle) + "f 1//1 2//1 9//1\n"); }, ""),
        broken("a vertex index of 0", "texture/Tiger/turret.obj",
               [](const Bytes&) { return text(std::string(Triangle) + "f 0//1 1//1 2//1\n"); }, ""),
        broken("a negative index before the first vertex", "texture/Tiger/body.obj",
               [](const Bytes&) { return text(std::string(Triangle) + "f -1//1 -2//1 -9//1\n"); }, ""),
        broken("a huge index", "texture/Tiger/gun.obj",
               [](const Bytes&) { return text(std::string(Triangle) + "f 1//1 2//1 4294967299//1\n"); }, ""),
        broken("lines only", "texture/Tiger/turret.obj",
               [](const Bytes&) { return text(std::string(Triangle) + "l 1 2\nl 2 3\n"); }, ""),
        // The overlay's font.
        special("missing", "texture/fonts/DejaVuSans-Bold.ttf", Missing, "Could not open file"),
        broken("garbage", "texture/fonts/DejaVuSans-Bold.ttf", [](const Bytes&) { return garbage(4096, 5); },
               "Font file is not a usable TrueType font"),
        broken("cut short", "texture/fonts/DejaVuSans-Bold.ttf", [](const Bytes& b) { return firstBytes(b, 300); },
               "Font file is not a usable TrueType font"),

        // Sounds, read after the models and before the overlay's font.
        unreadableSound(special("missing", "sound/engine.wav", Missing, "")),
        unreadableSound(special("directory", "sound/blast.wav", Directory, "")),
        unreadableSound(broken("empty", "sound/chime.wav", empty, "")),
        unreadableSound(broken("garbage", "sound/report.wav", [](const Bytes&) { return garbage(8192, 6); }, "")),
        unreadableSound(replacedBy("a shader's text", "sound/whistle.wav", "shader/generic.vert", "")),
        unreadableSound(replacedBy("a bitmap", "sound/fanfare.wav", "texture/Sun.bmp", "")),
        broken("a header without samples", "sound/splash.wav", [](const Bytes&) { return quietWav(0.0); },
               "Sound file holds no samples"),
        broken("61 seconds long", "sound/bubbles.wav", [](const Bytes&) { return quietWav(61.0); },
               "Sound file is longer than 60 seconds"),
    };
    table.insert(table.end(), anyMessage.begin(), anyMessage.end());
    return table;
}

bool sanitizerReport(const std::string& err)
{
    return err.find("Sanitizer") != std::string::npos || err.find("runtime error:") != std::string::npos;
}

class BrokenAssets : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root = makeTempDir("brimvolley-broken-");
        const fs::path source(sourceDir());
        for (const char* folder : {"shader", "texture", "sound"})
            fs::copy(source / folder, fs::path(root) / folder, fs::copy_options::recursive);
        fs::create_directories(fs::path(root) / "run");
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                assets[fs::relative(entry.path(), root).string()] = readBytes(entry.path());
    }
    static void TearDownTestSuite() { fs::remove_all(root); }

    // Breaks one file, runs the game, puts the file back.
    static ChildRun runBroken(const Case& c)
    {
        const fs::path path = fs::path(root) / c.file;
        const Bytes& original = assets.at(c.file);
        fs::remove(path);
        if (c.special == Directory)
            fs::create_directory(path);
        else if (c.special != Missing)
            writeFileBytes(path.string(), c.content(original, assets));
        const ChildRun run = runGame(root + "/run");
        fs::remove_all(path);
        writeFileBytes(path.string(), original);
        return run;
    }

    static std::string root;
    static std::map<std::string, Bytes> assets; // relative path -> original bytes
};

std::string BrokenAssets::root;
std::map<std::string, Bytes> BrokenAssets::assets;

} // namespace

TEST_F(BrokenAssets, EveryBrokenFileEndsTheStartWithOneErrorLine)
{
    // The start that fails last (the font is read after everything else was
    // built) shows what a whole start-up takes in memory.
    const ChildRun last = runBroken(special("missing", "texture/fonts/DejaVuSans-Bold.ttf", Missing, ""));
    ASSERT_TRUE(last.finished);
    ASSERT_EQ(last.status, StartupFailedStatus) << last.out << last.err;
    const double memoryLimit = last.peakMiB + MemoryMarginMiB;
    std::cout << "full start-up before the last file: " << last.seconds << " s, peak " << last.peakMiB << " MiB\n";

    for (const Case& c : cases()) {
        SCOPED_TRACE(c.file + ", " + c.name);
        const ChildRun run = runBroken(c);
        std::cout << c.file << " (" << c.name << "): " << run.out.substr(0, run.out.find('\n')) << "  [" << run.seconds
                  << " s, " << run.peakMiB << " MiB]" << std::endl;
        ASSERT_TRUE(run.finished) << "still running after " << HangLimit.count() << " s; output so far:\n" << run.out;
        EXPECT_FALSE(sanitizerReport(run.err)) << run.err;
        EXPECT_EQ(run.signal, 0) << run.err;
        EXPECT_EQ(run.status, StartupFailedStatus) << "stdout:\n" << run.out << "stderr:\n" << run.err;

        const std::string prefix = "Error on init: ";
        ASSERT_EQ(run.out.compare(0, prefix.size(), prefix), 0) << run.out;
        const std::size_t lineEnd = run.out.find('\n');
        ASSERT_NE(lineEnd, std::string::npos) << "the line is ended";
        const std::string message = run.out.substr(prefix.size(), lineEnd - prefix.size());
        EXPECT_FALSE(message.empty());
        if (!c.message.empty()) {
            if (c.library) {
                EXPECT_EQ(message.compare(0, c.message.size(), c.message), 0) << run.out;
                EXPECT_GT(message.size(), c.message.size()) << "the library's reason follows";
                EXPECT_EQ(lineEnd + 1, run.out.size()) << "one line:\n" << run.out;
            } else if (c.more) {
                EXPECT_EQ(message, c.message) << run.out;
            } else {
                EXPECT_EQ(run.out, prefix + c.message + "\n");
            }
        }
        EXPECT_EQ(run.out.find(prefix, 1), std::string::npos) << "one error line only:\n" << run.out;
        EXPECT_EQ(run.out.find("Winner is: "), std::string::npos);
        EXPECT_EQ(run.err.find("OpenGL Error"), std::string::npos) << run.err;
        EXPECT_LT(run.peakMiB, memoryLimit);
    }
}
