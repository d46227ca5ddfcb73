// The committed assets under texture/ are exactly what make_assets writes, and
// they are in the formats the game reads.
#include "support/TestPaths.h"
#include "tools/assets/AssetSet.h"

#include "gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

namespace {

std::vector<unsigned char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16
        | std::uint32_t(b[at + 3]) << 24;
}

const char* const GameAssetPaths[] = {
    "texture/heightmap.bmp", "texture/watermap.bmp",   "texture/Sun.bmp",        "texture/water.bmp",
    "texture/Tiger/gun.obj", "texture/Tiger/turret.obj", "texture/Tiger/body.obj",
};

} // namespace

TEST(AssetFiles, GeneratorMakesEveryFileTheGameReads)
{
    const std::vector<AssetFile> files = generateAssets();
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
        ASSERT_FALSE(committed.empty()) << file.path << " is missing; run make_assets <repo root>";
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
    EXPECT_EQ(bitmap.pixels.size(), bitmapRowSize(c.width, c.bitsPerPixel) * std::size_t(c.height));
}

TEST_P(CommittedBitmap, HeaderIsAValidBmpForOtherViewers)
{
    const BitmapCase c = GetParam();
    const std::vector<unsigned char> b = fileBytes(sourceDir() + "/" + c.path);
    ASSERT_GE(b.size(), 54u);
    const bool paletted = c.bitsPerPixel == 8;
    const std::uint32_t offset = paletted ? 1078 : 54;
    EXPECT_EQ(le32(b, 2), b.size());   // file size
    EXPECT_EQ(le32(b, 10), offset);    // pixel block offset
    EXPECT_EQ(le32(b, 14), 40u);       // info header size
    EXPECT_EQ(b[26] | b[27] << 8, 1);  // planes
    EXPECT_EQ(le32(b, 30), 0u);        // no compression
    EXPECT_EQ(le32(b, 34), b.size() - offset);
    EXPECT_EQ(le32(b, 46), paletted ? 256u : 0u);
    if (paletted)
        for (std::size_t i = 0; i < 256; ++i) {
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
        auto at = [&](int x, int y, int ch) { return int(bitmap.pixels[std::size_t(y) * stride + 3 * x + ch]); };
        int inside = 0;
        int seam = 0;
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < bitmap.width; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    const int right = std::abs(at(x, y, ch) - at((x + 1) % bitmap.width, y, ch));
                    const int up = std::abs(at(x, y, ch) - at(x, (y + 1) % bitmap.height, ch));
                    const bool acrossX = x + 1 == bitmap.width;
                    const bool acrossY = y + 1 == bitmap.height;
                    seam = std::max({seam, acrossX ? right : 0, acrossY ? up : 0});
                    inside = std::max({inside, acrossX ? 0 : right, acrossY ? 0 : up});
                }
        EXPECT_GT(inside, 0) << path << " is a flat colour";
        EXPECT_LE(seam, inside) << path;
    }
}
