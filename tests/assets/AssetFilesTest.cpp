// The committed assets under texture/ and sound/ are exactly what make_assets
// writes, and they are in the formats the game reads.
#include "support/TestPaths.h"
#include "tools/assets/AssetSet.h"
#include "tools/assets/WavWriter.h"

#include "audio/Sound.h"
#include "audio/SoundFile.h"
#include "gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector rather than an error, because the failed
// stream is at its end at once. Callers therefore check the size before reading at fixed offsets.
// Binary mode keeps line-end bytes untranslated.
std::vector<unsigned char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads four bytes, lowest first: 36 04 00 00 in hex gives 54 + 4 * 256 = 1078. Each byte is
// widened to unsigned before the shift, so a top byte of 128 or more does not run into an int's
// sign bit. There is no bounds check; b must reach at + 3.
std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16
        | std::uint32_t(b[at + 3]) << 24;
}

// The order counts: the generator's list is compared with this one index by index, so a new asset
// has to be added at the same position in both.
const char* const GameAssetPaths[] = {
    "texture/heightmap.bmp", "texture/watermap.bmp",    "texture/Sun.bmp",        "texture/water.bmp",
    "texture/Tiger/gun.obj", "texture/Tiger/turret.obj", "texture/Tiger/body.obj", "sound/engine.wav",
    "sound/servo.wav",       "sound/charge.wav",        "sound/report.wav",       "sound/whistle.wav",
    "sound/blast.wav",       "sound/splash.wav",        "sound/bubbles.wav",      "sound/chime.wav",
    "sound/fanfare.wav",
};

std::uint16_t le16(const std::vector<unsigned char>& b, std::size_t at)
{
    return std::uint16_t(b[at] | b[at + 1] << 8);
}

} // namespace

TEST(AssetFiles, GeneratorMakesEveryFileTheGameReads)
{
    const std::vector<AssetFile> files = generateAssets();
    // Stops the test on a length mismatch, since the loop indexes both lists with one counter.
    ASSERT_EQ(files.size(), std::size(GameAssetPaths));
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].path, GameAssetPaths[i]);
        EXPECT_FALSE(files[i].bytes.empty()) << files[i].path;
    }
}

TEST(AssetFiles, CommittedFilesMatchTheGeneratorByteForByte)
{
    const std::vector<AssetFile> files = generateAssets();
    for (const AssetFile& file : files) {
        const std::vector<unsigned char> committed = fileBytes(sourceDir() + "/" + file.path);
        // A missing file reads as empty, so this tells it apart from one whose bytes differ.
        ASSERT_FALSE(committed.empty()) << file.path << " is missing; run make_assets <repo root>";
        // Comparing inside EXPECT_TRUE keeps gtest from printing the bytes of both files on
        // failure; the message gives the sizes instead.
        EXPECT_TRUE(committed == file.bytes) << file.path << " differs from the generator's output ("
                                             << committed.size() << " vs " << file.bytes.size() << " bytes)";
    }
}

TEST(AssetFiles, WrittenFilesHoldTheGeneratedBytesAndRunsRepeatExactly)
{
    const std::vector<AssetFile> first = generateAssets();
    const std::vector<AssetFile> second = generateAssets();
    const std::string root = makeTempDir("brimvolley_assets_");
    writeAssets(root, first);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_TRUE(first[i].bytes == second[i].bytes) << first[i].path << " changes from run to run";
        EXPECT_TRUE(fileBytes(root + "/" + first[i].path) == first[i].bytes) << first[i].path;
    }
    std::filesystem::remove_all(root);
}

TEST(AssetFiles, WritingIntoAnUnwritablePlaceThrows)
{
    // A plain file named texture blocks the folder of that name, which stops even a user whom
    // permission bits would not. The inner braces close the stream, so the file is complete before
    // writeAssets runs.
    const std::string root = makeTempDir("brimvolley_assets_");
    { std::ofstream(root + "/texture") << "a file where a folder should be"; }
    EXPECT_THROW(writeAssets(root, generateAssets()), std::runtime_error);
    std::filesystem::remove_all(root);
}

struct BitmapCase {
    const char* path;
    int width;
    int height;
    int bitsPerPixel;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of BitmapCase;
// without it a failing case is shown as raw bytes.
void PrintTo(const BitmapCase& c, std::ostream* out) { *out << c.path; }

class CommittedBitmap : public testing::TestWithParam<BitmapCase> {};

TEST_P(CommittedBitmap, ReadsBackWithItsSizeAndDepth)
{
    const BitmapCase c = GetParam();
    Bitmap bitmap;
    ASSERT_NO_THROW(readBitmap(sourceDir() + "/" + c.path, bitmap));
    EXPECT_EQ(bitmap.width, c.width);
    EXPECT_EQ(bitmap.height, c.height);
    EXPECT_EQ(bitmap.bitsPerPixel, c.bitsPerPixel);
    // The pixel block is whole rows without headers or palette: a 64 pixel wide 24-bit image has
    // 64 * 3 = 192 bytes a row, already the multiple of four that BMP rows need.
    EXPECT_EQ(bitmap.pixels.size(), bitmapRowSize(c.width, c.bitsPerPixel) * std::size_t(c.height));
}

TEST_P(CommittedBitmap, HeaderIsAValidBmpForOtherViewers)
{
    const BitmapCase c = GetParam();
    const std::vector<unsigned char> b = fileBytes(sourceDir() + "/" + c.path);
    // The fixed header fields below end at byte 54, so a shorter file must stop here.
    ASSERT_GE(b.size(), 54u);
    const bool paletted = c.bitsPerPixel == 8;
    // 14 bytes of file header and 40 of info header make 54; a palette of 256 four-byte entries
    // adds 1024, giving 1078.
    const std::uint32_t offset = paletted ? 1078 : 54;
    EXPECT_EQ(le32(b, 2), b.size());   // file size
    EXPECT_EQ(le32(b, 10), offset);    // pixel block offset
    EXPECT_EQ(le32(b, 14), 40u);       // info header size
    EXPECT_EQ(b[26] | b[27] << 8, 1);  // planes
    EXPECT_EQ(le32(b, 30), 0u);        // no compression
    // The stored image size covers the pixels alone: for the 160 x 120 map at one byte a pixel it
    // is 19200, in a file of 20278 bytes.
    EXPECT_EQ(le32(b, 34), b.size() - offset);
    EXPECT_EQ(le32(b, 46), paletted ? 256u : 0u);
    if (paletted)
        for (std::size_t i = 0; i < 256; ++i) {
            // Entry i is grey level i in blue, green, red and a zero byte, so a pixel's index is
            // also its brightness. Entry 200, for example, starts at 54 + 800 = 854.
            const std::size_t at = 54 + 4 * i;
            ASSERT_TRUE(b[at] == i && b[at + 1] == i && b[at + 2] == i && b[at + 3] == 0) << "palette entry " << i;
        }
}

INSTANTIATE_TEST_SUITE_P(GameImages, CommittedBitmap,
                         testing::Values(BitmapCase{"texture/heightmap.bmp", 160, 120, 8},
                                         BitmapCase{"texture/watermap.bmp", 40, 56, 8},
                                         BitmapCase{"texture/Sun.bmp", 64, 64, 24},
                                         BitmapCase{"texture/water.bmp", 64, 64, 24}));

// Both textures repeat (the water once per grid cell, the sun texture around
// the shell): the step across the wrap-around seam is no bigger than the
// steps between neighbours inside the picture.
TEST(AssetFiles, TexturesTileWithoutVisibleSeams)
{
    for (const char* path : {"texture/Sun.bmp", "texture/water.bmp"}) {
        Bitmap bitmap;
        readBitmap(sourceDir() + "/" + path, bitmap);
        const std::size_t stride = bitmapRowSize(bitmap.width, 24);
        // Widened to int so that the difference of two channel bytes can be negative before abs.
        auto at = [&](int x, int y, int ch) { return int(bitmap.pixels[std::size_t(y) * stride + 3 * x + ch]); };
        int inside = 0;
        int seam = 0;
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < bitmap.width; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    // The modulo makes the last column's right neighbour column 0, and likewise
                    // the last row's upper neighbour row 0: at width 64, x = 63 is compared with x
                    // = 0.
                    const int right = std::abs(at(x, y, ch) - at((x + 1) % bitmap.width, y, ch));
                    const int up = std::abs(at(x, y, ch) - at(x, (y + 1) % bitmap.height, ch));
                    const bool acrossX = x + 1 == bitmap.width;
                    const bool acrossY = y + 1 == bitmap.height;
                    // Each step goes to exactly one of the two maxima; the 0 put in its place in
                    // the other cannot raise that one.
                    seam = std::max({seam, acrossX ? right : 0, acrossY ? up : 0});
                    inside = std::max({inside, acrossX ? 0 : right, acrossY ? 0 : up});
                }
        // A flat picture would pass the seam check with 0 <= 0, so some contrast is required
        // first.
        EXPECT_GT(inside, 0) << path << " is a flat colour";
        EXPECT_LE(seam, inside) << path;
    }
}

TEST(WavWriter, WritesAMono16BitPcmFileWithRoundedAndClippedSamples)
{
    const std::vector<unsigned char> b = encodeWav(22050, {0.0f, 0.5f, -1.0f, 2.0f, -3.0f, std::nanf("")});
    // A 44-byte header and six two-byte samples make 56 bytes; the reads below rely on that
    // length.
    ASSERT_EQ(b.size(), 44u + 6u * 2u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own field and the tag before it: 56 - 8 = 48.
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 16), 16u);     // format chunk size
    EXPECT_EQ(le16(b, 20), 1);       // PCM
    EXPECT_EQ(le16(b, 22), 1);       // one channel
    EXPECT_EQ(le32(b, 24), 22050u);  // samples per second
    EXPECT_EQ(le32(b, 28), 44100u);  // bytes per second
    EXPECT_EQ(le16(b, 32), 2);       // bytes per frame
    EXPECT_EQ(le16(b, 34), 16);      // bits per sample
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32(b, 40), 12u);
    // Samples scale by 32767: 0.5 gives 16383.5, rounded to 16384. Values beyond -1 and 1 are
    // clipped, so 2 becomes 32767 and -3 becomes -32767, and NaN turns into silence.
    const std::int16_t expected[] = {0, 16384, -32767, 32767, -32767, 0};
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(std::int16_t(le16(b, 44 + 2 * i)), expected[i]) << "sample " << i;
    // A sample rate of zero is refused with an exception, not written to the header.
    EXPECT_THROW(encodeWav(0, {0.0f}), std::invalid_argument);
}

namespace {

// The sounds the game repeats while a state lasts; the others play once.
const std::set<std::string> LoopedSounds = {"engine.wav", "servo.wav", "charge.wav", "whistle.wav", "bubbles.wav"};

// The peak limits below work out at about 9830 (0.3) and 29490 (0.9), and the silence limit for
// one-shots at about 328 (0.01).
constexpr double FullScale = 32767.0;

std::string soundPath(const char* name) { return sourceDir() + "/sound/" + name; }

} // namespace

// Each committed sound reads back through the game's own reader, in the
// format make_assets writes, and is kind to the ear: never at full scale,
// never silent; a loop bends no more sharply where its last sample runs
// into its first than anywhere inside (a click is a sharp bend: a large
// second difference); a one-shot starts and ends at silence.
TEST(AssetFiles, SoundsReadBackAndLoopOrFadeWithoutAClick)
{
    for (const char* name : SoundFileNames) {
        SCOPED_TRACE(name);
        const std::vector<unsigned char> bytes = fileBytes(soundPath(name));
        // An absent or cut-off file stops here, before the header fields are read and before the
        // subtraction of 44 could wrap around.
        ASSERT_GE(bytes.size(), 44u);
        EXPECT_EQ(le16(bytes, 20), 1);     // PCM
        EXPECT_EQ(le16(bytes, 22), 1);     // one channel
        EXPECT_EQ(le16(bytes, 34), 16);    // bits per sample
        EXPECT_EQ(le32(bytes, 40), bytes.size() - 44);

        const SoundSamples sound = readSoundFile(soundPath(name));
        EXPECT_EQ(sound.sampleRate, 22050);
        ASSERT_EQ(sound.samples.size(), (bytes.size() - 44) / 2);
        const std::vector<std::int16_t>& s = sound.samples;

        // Three samples are the least that have a bend inside, and the seam checks index s[n - 2]
        // and s[1].
        ASSERT_GT(s.size(), 2u);
        // Zero on a straight line, as for 1, 2, 3; a spike of 0, 5, 0 gives 10. The int parameters
        // keep the sum of 16-bit samples from overflowing.
        auto bend = [](int a, int b, int c) { return std::abs(a - 2 * b + c); };
        int peak = 0;
        int insideBend = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::abs(int(s[i])));
            if (i > 0 && i + 1 < s.size())
                insideBend = std::max(insideBend, bend(s[i - 1], s[i], s[i + 1]));
        }
        EXPECT_GT(peak, 0.3 * FullScale);
        EXPECT_LT(peak, 0.9 * FullScale);
        if (LoopedSounds.count(name) == 1) {
            const std::size_t n = s.size();
            // Two bends span the seam, one centred on the last sample and one on the first; both
            // must stay within the sharpest bend inside the loop.
            EXPECT_LE(bend(s[n - 2], s[n - 1], s[0]), insideBend);
            EXPECT_LE(bend(s[n - 1], s[0], s[1]), insideBend);
        } else {
            EXPECT_LE(std::abs(int(s.front())), 0.01 * FullScale);
            EXPECT_LE(std::abs(int(s.back())), 0.01 * FullScale);
        }
    }
}

TEST(AssetFiles, TheSoundFolderHoldsTheGamesSoundsInUnderTwoMegabytes)
{
    // Sets make the comparison independent of the order in which the directory is listed; a stray
    // file fails it as surely as a missing one.
    std::set<std::string> names;
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sourceDir() + "/sound")) {
        names.insert(entry.path().filename().string());
        bytes += entry.file_size();
    }
    EXPECT_EQ(names, std::set<std::string>(std::begin(SoundFileNames), std::end(SoundFileNames)));
    EXPECT_LT(bytes, 2u * 1024u * 1024u);
}
