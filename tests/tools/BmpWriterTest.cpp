// The shared BMP writer: what it writes is what the game's reader reads.
#include "gfx/Bitmap.h"
#include "support/TestPaths.h"
#include "tools/support/BmpWriter.h"
#include "tools/support/WriteFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Reads four bytes, lowest first, as BMP stores its numbers: 54, 0, 0, 0 gives 54. at() throws
// when the file is too short, so a truncated file fails the test instead of reading past the end.
std::uint32_t field32(const Bytes& bytes, std::size_t at)
{
    return std::uint32_t(bytes.at(at)) | std::uint32_t(bytes.at(at + 1)) << 8 | std::uint32_t(bytes.at(at + 2)) << 16 |
           std::uint32_t(bytes.at(at + 3)) << 24;
}

// Distinct values, none of them 0 (the padding's value).
Bytes samples(std::size_t count)
{
    Bytes values(count);
    // The values run from 1 to 251 and then start over. The largest picture below has 36 bytes of
    // pixels, so none repeats within a picture and a misplaced byte shows up.
    for (std::size_t i = 0; i < count; ++i)
        values[i] = static_cast<unsigned char>(1 + i % 251);
    return values;
}

struct EncodeCase {
    const char* name;
    int width;
    int height;
    int bitsPerPixel;
    std::size_t paddedRow; // counted by hand: rows are padded to 4 bytes
    // 54 bytes of header, and for grey another 256 palette entries of 4 bytes: 54 + 1024 = 1078.
    std::uint32_t pixelOffset;
};

TEST(BmpWriter, WhatItEncodesTheGameReadsBackPixelForPixel)
{
    // The widths are picked so that rows need 0, 1 or 3 bytes of padding.
    const EncodeCase cases[] = {
        {"grey, one pixel", 1, 1, 8, 4, 1078},
        {"grey, 5 wide: 3 padding bytes a row", 5, 3, 8, 8, 1078},
        {"grey, 8 wide: no padding", 8, 2, 8, 8, 1078},
        {"colour, one pixel", 1, 1, 24, 4, 54},
        {"colour, 3 wide: 9 bytes padded to 12", 3, 2, 24, 12, 54},
        {"colour, 4 wide: no padding", 4, 3, 24, 12, 54},
        {"colour, 7 wide: 21 bytes padded to 24", 7, 1, 24, 24, 54},
    };
    const std::string dir = makeTempDir("brimvolley-bmpwriter-");
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The length of a row as the encoder is given it, without padding: 7 colour pixels make 21
        // bytes.
        const std::size_t rowBytes = std::size_t(c.width) * std::size_t(c.bitsPerPixel / 8);
        const Bytes pixels = samples(rowBytes * std::size_t(c.height));
        const Bytes file = c.bitsPerPixel == 8 ? encodeGreyBmp(c.width, c.height, pixels)
                                               : encodeBgrBmp(c.width, c.height, pixels);
        // For the 5 x 3 grey picture this is 1078 + 8 * 3 = 1102 bytes.
        EXPECT_EQ(file.size(), c.pixelOffset + c.paddedRow * std::size_t(c.height));
        EXPECT_EQ(field32(file, BmpFileSizeField), file.size());
        EXPECT_EQ(field32(file, BmpPixelOffsetField), c.pixelOffset);

        // The cases share one path, so each write must fully replace the picture before it.
        const std::string path = dir + "/picture.bmp";
        writeFileBytes(path, file);
        Bitmap read;
        readBitmap(path, read);
        EXPECT_EQ(read.width, c.width);
        EXPECT_EQ(read.height, c.height);
        EXPECT_EQ(read.bitsPerPixel, c.bitsPerPixel);
        // The reader keeps the padding in its pixels. This has to be an ASSERT, because the loop
        // below steps through the buffer by this size.
        ASSERT_EQ(read.pixels.size(), c.paddedRow * std::size_t(c.height));
        for (int row = 0; row < c.height; ++row) {
            // Stored rows are paddedRow apart and given rows rowBytes apart; the row order is the
            // same in both, with no flip.
            const auto stored = read.pixels.begin() + std::ptrdiff_t(c.paddedRow) * row;
            const auto given = pixels.begin() + std::ptrdiff_t(rowBytes) * row;
            EXPECT_TRUE(std::equal(given, given + std::ptrdiff_t(rowBytes), stored)) << "row " << row;
            for (std::size_t k = rowBytes; k < c.paddedRow; ++k)
                EXPECT_EQ(stored[std::ptrdiff_t(k)], 0) << "row " << row << " padding byte " << k;
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(BmpWriter, TheGreyPaletteMapsEveryValueToItsGrey)
{
    const Bytes file = encodeGreyBmp(1, 1, {0});
    for (unsigned value = 0; value < 256; ++value) {
        // Entries of 4 bytes follow the header directly: the one for value 200 starts at 54 + 800
        // = 854. The fourth byte of an entry is not checked.
        const std::size_t entry = BmpHeaderSize + 4 * value;
        EXPECT_EQ(file.at(entry), value);
        EXPECT_EQ(file.at(entry + 1), value);
        EXPECT_EQ(file.at(entry + 2), value);
    }
}

// bmpHeader passes on sizes that make no valid picture, which lets a test build broken files. Each
// case then has to be refused by parseBitmap with its own message.
TEST(BmpWriter, AHeaderIsWrittenAsGivenEvenWhenTheGameRefusesIt)
{
    struct Case {
        const char* name;
        std::int32_t width;
        std::int32_t storedHeight;
        std::uint32_t blockBytes; // written after the header, as zeros
        const char* refusal;
    };
    // Two colour pixels take 6 bytes, padded to 8, so 16 bytes hold two rows; a third row would
    // need 24.
    const Case cases[] = {
        {"top-down rows", 2, -2, 16, "Top-down bitmaps are not supported"},
        {"no width", 0, 2, 16, "Bitmap has no pixels"},
        {"more rows than the block holds", 2, 3, 16, "Bitmap pixel data is truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = bmpHeader(c.width, c.storedHeight, 24, 0, c.blockBytes);
        ASSERT_EQ(file.size(), BmpHeaderSize);
        // The cast back to signed matters for the height: -2 is stored as 4294967294.
        EXPECT_EQ(std::int32_t(field32(file, BmpWidthField)), c.width);
        EXPECT_EQ(std::int32_t(field32(file, BmpHeightField)), c.storedHeight);
        file.resize(file.size() + c.blockBytes, 0);
        Bitmap bitmap;
        try {
            parseBitmap(file.data(), file.size(), bitmap);
            // Reached only when parseBitmap accepted the data; an exception of another type would
            // leave the test body and fail it as well.
            ADD_FAILURE() << "read as " << bitmap.width << " x " << bitmap.height;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.refusal);
        }
    }
}

TEST(BmpWriter, RefusesSizesItCannotDescribe)
{
    EXPECT_THROW(encodeBgrBmp(0, 1, {}), std::invalid_argument);
    // The data fits 65536 x 1 exactly, so the refusal can only be about the width.
    EXPECT_THROW(encodeGreyBmp(65536, 1, Bytes(65536)), std::invalid_argument);
    // The encoders take unpadded pixels and want the exact count: 2 x 2 is 12 bytes in colour and
    // 4 in grey.
    EXPECT_THROW(encodeBgrBmp(2, 2, Bytes(11)), std::invalid_argument) << "one byte short";
    EXPECT_THROW(encodeGreyBmp(2, 2, Bytes(5)), std::invalid_argument) << "one byte over";
}

TEST(WriteFile, ReplacesTheFileAndFailsLoudly)
{
    const std::string dir = makeTempDir("brimvolley-writefile-");
    const std::string path = dir + "/bytes.bin";
    // The longer content goes first: without truncation, the 3 new bytes would be followed by 97
    // old ones.
    writeFileBytes(path, Bytes(100, 7));
    writeFileBytes(path, {1, 2, 3});
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const Bytes read((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(read, (Bytes{1, 2, 3})) << "the longer old content is gone";
    try {
        // A folder cannot be opened as a file for writing, whatever rights the user running the
        // tests has.
        writeFileBytes(dir, {1});
        ADD_FAILURE() << "wrote over a folder";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot write " + dir);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
