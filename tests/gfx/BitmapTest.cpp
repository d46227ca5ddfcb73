/*
 * Checks the bitmap reader by writing small BMP files, sound or damaged, and comparing either the
 * stored pixel block or the exact refusal text. Most cases start from a valid file built by
 * makeBmp and have single header fields patched, so a refusal can be traced to the one thing that
 * changed. The fixture gives each test a temporary folder, and its refusal helper turns an
 * exception into a string that tables can compare. Broken input is also parsed straight from
 * memory, and the largest allocation is measured for a header that claims far more than the file
 * holds.
 */
#include "BmpBytes.h"
#include "LargestAllocation.h"

#include "gfx/Bitmap.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

constexpr std::size_t PaletteBytes = 1024; // 256 entries of blue, green, red, 0
// These texts are compared whole, so a case pins which check refuses the file, not merely that one
// does. When a file has several faults, the expected text also fixes the order of the checks.
const char* const HeaderTruncated = "Bitmap header is truncated";
const char* const NotABitmap = "Invalid file format. Bitmap required!";
const char* const TopDown = "Top-down bitmaps are not supported";
const char* const NoPixels = "Bitmap has no pixels";
const char* const PixelsTruncated = "Bitmap pixel data is truncated";
const char* const Compressed = "Compressed bitmaps are not supported";
const char* const TooLarge = "Bitmap is wider or taller than 65535 pixels";
// Byte offset in the whole file: 14 bytes of file header and 16 into the info header.
constexpr std::size_t CompressionField = 30;
// Values of the compression field.
constexpr std::uint32_t Rle8 = 1;
constexpr std::uint32_t Rle4 = 2;
constexpr std::uint32_t BitFields = 3;

class BitmapTest : public testing::Test {
protected:
    void SetUp() override { dir = makeTempDir("brimvolley-bitmap-"); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Returns the path so that the call can stand inside readBitmap. Tables reuse one name from
    // row to row and rely on the write replacing the previous content.
    std::string file(const std::string& name, const Bytes& bytes)
    {
        const std::string path = dir + "/" + name;
        writeFileBytes(path, bytes);
        return path;
    }

    // The message readBitmap throws, or "" when it reads the file.
    static std::string refusal(const std::string& path)
    {
        Bitmap bitmap;
        // Only runtime_error becomes text. Anything else, such as a failed huge allocation, leaves
        // this helper and fails the test.
        try {
            readBitmap(path, bitmap);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "";
    }

    std::string dir;
};

TEST_F(BitmapTest, RowsArePaddedToFourBytesAndKeptAsStored)
{
    struct Case {
        int width, height, bitsPerPixel;
        std::size_t rowSize, pixelBytes;
    };
    // A row is its bits rounded up to a multiple of 32: 3 pixels at 24 bits are 72 bits, rounded
    // to 96, so 12 bytes.
    const Case cases[] = {
        {3, 2, 24, 12, 9}, // 9 pixel bytes and 3 padding bytes per row
        {1, 3, 24, 4, 3},
        {5, 2, 8, 8, 5},
        {4, 1, 8, 4, 4}, // no padding
        {2, 2, 32, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.bitsPerPixel << " bits");
        EXPECT_EQ(bitmapRowSize(c.width, c.bitsPerPixel), c.rowSize);
        const Bytes block = patternBlock(c.rowSize, c.pixelBytes, c.height);
        Bitmap bitmap;
        readBitmap(file("layout.bmp", makeBmp(c.width, c.height, c.bitsPerPixel, block)), bitmap);
        EXPECT_EQ(bitmap.width, c.width);
        EXPECT_EQ(bitmap.height, c.height);
        EXPECT_EQ(bitmap.bitsPerPixel, c.bitsPerPixel);
        // The block is compared with its padding, which patternBlock fills with 0xEE, so a reader
        // that stripped or cleared the padding would fail.
        EXPECT_EQ(bitmap.pixels, block);
    }
}

TEST_F(BitmapTest, PixelsAreReadFromTheStoredOffsetAsRawPaletteIndices)
{
    const Bytes block = patternBlock(8, 5, 2);
    Bytes bytes = makeBmp(5, 2, 8, block, PaletteBytes);
    // Entry i gets 255 - i in its three colour bytes, while the fourth stays 0. A reader that
    // looked colours up would return 254 for the first pixel, whose stored index is 1.
    for (std::size_t i = 0; i < PaletteBytes / 4; ++i) // a palette that inverts grey
        for (std::size_t channel = 0; channel < 3; ++channel)
            bytes[BmpHeaderSize + 4 * i + channel] = static_cast<unsigned char>(255 - i);
    // The offset is 54 + 1024 = 1078, or 0x0436. Being above 255, it is found only by a reader
    // that uses both bytes.
    ASSERT_EQ(bytes[BmpPixelOffsetField], 1078 & 0xFF);
    ASSERT_EQ(bytes[BmpPixelOffsetField + 1], 1078 >> 8);

    Bitmap bitmap;
    readBitmap(file("palette.bmp", bytes), bitmap);
    EXPECT_EQ(bitmap.bitsPerPixel, 8);
    EXPECT_EQ(bitmap.pixels, block);
}

TEST_F(BitmapTest, OnlyTheLowHalfOfThePixelOffsetCounts)
{
    const Bytes block = patternBlock(12, 9, 2);
    Bytes bytes = makeBmp(3, 2, 24, block);
    // The field now holds 65590, whose low 16 bits are 54. The file has only 78 bytes, so taking
    // the full value would point past its end.
    put32(bytes, BmpPixelOffsetField, 0x10000u + BmpHeaderSize);

    Bitmap bitmap;
    readBitmap(file("high.bmp", bytes), bitmap);
    EXPECT_EQ(bitmap.width, 3);
    EXPECT_EQ(bitmap.height, 2);
    EXPECT_EQ(bitmap.pixels, block);
}

// Sides up to 65535 are read; larger ones would be cut to their low 16 bits
// (65539 wide would read as 3), so they are refused instead.
TEST_F(BitmapTest, SidesBeyondSixteenBitsAreRefusedNotCut)
{
    struct Case {
        const char* name;
        std::uint32_t width;
        std::uint32_t height;
        const char* message;
    };
    // The truncation message shows that a side of 65535 passed the size check: two such rows need
    // 393216 bytes and 24 are stored. A width of -3 is read as 4294967293 and so counts as too
    // large.
    const Case cases[] = {
        {"65535 wide: read, then short of pixels", 65535, 2, PixelsTruncated},
        {"65535 rows: read, then short of pixels", 3, 65535, PixelsTruncated},
        {"65536 wide", 0x10000u, 2, TooLarge},
        {"65539 wide (low half 3)", 0x10000u + 3, 2, TooLarge},
        {"65538 rows (low half 2)", 3, 0x10000u + 2, TooLarge},
        {"a negative width", static_cast<std::uint32_t>(-3), 2, TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = makeBmp(3, 2, 24, patternBlock(12, 9, 2));
        put32(bytes, BmpWidthField, c.width);
        put32(bytes, BmpHeightField, c.height);
        EXPECT_EQ(refusal(file("side.bmp", bytes)), c.message);
    }
}

// Pixel blocks in RLE8, RLE4 or with bit-field masks would be read as raw
// rows without a word: every compression but 0 is refused.
TEST_F(BitmapTest, CompressedBitmapsAreRefused)
{
    struct Case {
        const char* name;
        int bitsPerPixel;
        std::uint32_t compression;
    };
    const Case cases[] = {
        {"an 8-bit height map in RLE8", 8, Rle8},
        {"a 4-bit image in RLE4", 4, Rle4},
        {"a 24-bit texture flagged RLE8", 24, Rle8},
        {"32 bits with bit-field masks", 32, BitFields},
        {"an unknown compression", 24, 0x47504A4Eu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At 4 bits, 4 pixels take 2 bytes and the row is padded to 4; at 24 bits they fill 12
        // exactly.
        const std::size_t row = bitmapRowSize(4, c.bitsPerPixel);
        Bytes bytes = makeBmp(4, 4, c.bitsPerPixel, patternBlock(row, row, 4));
        // The same bytes are accepted first, so the refusal below can only come from the
        // compression field.
        EXPECT_EQ(refusal(file("plain.bmp", bytes)), "") << "read while not flagged";
        put32(bytes, CompressionField, c.compression);
        EXPECT_EQ(refusal(file("compressed.bmp", bytes)), Compressed);
    }
}

TEST_F(BitmapTest, ABitmapCanBeReusedForAnotherFile)
{
    Bitmap bitmap;
    readBitmap(file("big.bmp", makeBmp(5, 2, 8, patternBlock(8, 5, 2), PaletteBytes)), bitmap);
    // The second block has 12 bytes after one of 16, at another depth, so leftovers from the first
    // file would show.
    const Bytes small = patternBlock(4, 3, 3);
    readBitmap(file("small.bmp", makeBmp(1, 3, 24, small)), bitmap);
    EXPECT_EQ(bitmap.width, 1);
    EXPECT_EQ(bitmap.height, 3);
    EXPECT_EQ(bitmap.bitsPerPixel, 24);
    EXPECT_EQ(bitmap.pixels, small);
}

TEST_F(BitmapTest, AFileThatCannotBeOpenedIsNotFound)
{
    EXPECT_EQ(refusal(dir + "/missing.bmp"), "File not found");
    EXPECT_EQ(refusal(dir), "File not found") << "a folder is not a file";
}

TEST_F(BitmapTest, BrokenFilesAreRefusedWithoutNamingThem)
{
    const Bytes good = makeBmp(3, 2, 24, patternBlock(12, 9, 2));
    // Applies one change to a fresh copy, so good stays intact for the other rows.
    auto with = [&](auto change) {
        Bytes bytes = good;
        change(bytes);
        return bytes;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    // The good file is 78 bytes long, so an offset of 78 leaves no byte for the rows. The 65535 x
    // 65535 claim at 32 bits comes to about 17 GB, more than a 32-bit size can hold.
    const Case cases[] = {
        {"empty file", {}, HeaderTruncated},
        {"header cut at 53 bytes", Bytes(good.begin(), good.begin() + BmpHeaderSize - 1), HeaderTruncated},
        {"B then not M", with([](Bytes& b) { b[1] = 'X'; }), NotABitmap},
        {"not B", with([](Bytes& b) { b[0] = 'X'; }), NotABitmap},
        {"top-down", makeBmp(3, -2, 24, patternBlock(12, 9, 2)), TopDown},
        {"zero width", with([](Bytes& b) { put32(b, BmpWidthField, 0); }), NoPixels},
        {"zero height", with([](Bytes& b) { put32(b, BmpHeightField, 0); }), NoPixels},
        {"zero bits per pixel", with([](Bytes& b) { put16(b, BmpBitsField, 0); }), NoPixels},
        {"rows cut short", Bytes(good.begin(), good.end() - 1), PixelsTruncated},
        {"offset at the end", with([&](Bytes& b) { put32(b, BmpPixelOffsetField, std::uint32_t(good.size())); }),
         PixelsTruncated},
        {"offset past the end",
         with([&](Bytes& b) { put32(b, BmpPixelOffsetField, std::uint32_t(good.size() + 100)); }), PixelsTruncated},
        {"header claims 65535 x 65535 at 32 bits", makeBmp(65535, 65535, 32, Bytes(4, 0)), PixelsTruncated},
        {"65536 wide", with([](Bytes& b) { put32(b, BmpWidthField, 0x10000u); }), TooLarge},
        {"RLE8", with([](Bytes& b) { put32(b, CompressionField, Rle8); }), Compressed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file("broken.bmp", c.bytes);
        EXPECT_EQ(refusal(path), c.message);

        Bitmap bitmap;
        // A marker value: the parser must throw before it writes to the caller's bitmap.
        bitmap.width = 7;
        try {
            parseBitmap(c.bytes.data(), c.bytes.size(), bitmap);
            ADD_FAILURE() << "parseBitmap accepted it";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_EQ(bitmap.width, 7) << "a refused file leaves the bitmap as it was";
    }
}

TEST_F(BitmapTest, AHeaderClaimingHugeImagesAllocatesNothingBeyondTheFile)
{
    const Bytes bytes = makeBmp(65535, 65535, 32, Bytes(16, 0));
    const std::string path = file("claim.bmp", bytes);
    // Leaves room for small buffers and strings, yet lies far below the 17 GB the header claims.
    const std::size_t limit = 64 * 1024; // the file is 70 bytes
    {
        LargestAllocation probe;
        Bitmap bitmap;
        EXPECT_THROW(parseBitmap(bytes.data(), bytes.size(), bitmap), std::runtime_error);
        EXPECT_LT(probe.bytes(), limit);
    }
    {
        LargestAllocation probe;
        EXPECT_EQ(refusal(path), PixelsTruncated);
        EXPECT_LT(probe.bytes(), limit);
    }
}

// Inputs with which libFuzzer crashed a reader that trusted the header's
// offset and sizes (out-of-bounds reads, allocations of gigabytes); this
// reader refuses each of them cleanly.
TEST(BitmapRegression, FuzzerFindingsAreRefused)
{
    struct Case {
        const char* file;
        const char* message;
    };
    // The last row claims too much data as well, but the top-down check has to answer first.
    const Case cases[] = {
        {"short-header.bmp", HeaderTruncated},    // 38 bytes
        {"offset-past-end.bmp", PixelsTruncated}, // offset 13824 in a 78-byte file
        {"rows-cut-short.bmp", PixelsTruncated},  // 24-byte block, 1 byte stored
        {"huge-claim.bmp", TooLarge},             // 0x42424242 x 0x42424242 at 66 bits in 55 bytes
        {"top-down-huge-claim.bmp", TopDown},     // stored height -256, 8 GB claimed
    };
    const std::string folder = sourceDir() + "/tests/gfx/fixtures/bitmap/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Stops with a clear failure if a fixture is absent, instead of a puzzling mismatch of
        // messages.
        ASSERT_TRUE(std::filesystem::exists(folder + c.file));
        Bitmap bitmap;
        try {
            readBitmap(folder + c.file, bitmap);
            ADD_FAILURE() << "read without complaint";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

} // namespace
