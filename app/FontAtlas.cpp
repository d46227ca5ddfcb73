/*
 * Rasterises a font's characters into one shared image and answers glyph and text-width lookups
 * from it. The constructor works in a fixed order: it checks the bytes before the font reader
 * follows them, renders each character while giving it a place in a row of the atlas, and only
 * then, with the final height known, allocates the pixels and copies the bitmaps in. No method
 * changes the glyph table afterwards. Text is decoded by codepoints before its characters are
 * looked up, as in textWidth.
 */
#include "app/FontAtlas.h"

#include "gfx/ReadFile.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace {

constexpr int AtlasWidth = 512;
constexpr int GlyphGap = 1;   // empty texels between neighbouring glyphs
constexpr int SolidBlock = 4; // side of the full-coverage block in the top-left corner
constexpr char32_t FirstCharacter = 32;
constexpr char32_t LastCharacter = 126;
constexpr std::size_t OffsetTableSize = 12;
constexpr std::size_t TableRecordSize = 16;
constexpr std::size_t SmallestHeader = 16; // enough for the reader's first look, collections included

const char* const NotAFont = "Font file is not a usable TrueType font";

// Takes the most significant byte first, so the bytes 01 02 give 1 * 256 + 2 = 258. With a count
// above 4 the first bytes would be shifted out.
std::uint32_t bigEndian(const unsigned char* bytes, int count)
{
    std::uint32_t value = 0;
    for (int k = 0; k < count; ++k)
        value = (value << 8) | bytes[k];
    return value;
}

// The font reader trusts the table directory; make sure every table it may
// look at lies inside the file before handing the bytes over.
bool tablesInside(const std::vector<char>& file, int start)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    const std::size_t size = file.size();
    const std::size_t base = static_cast<std::size_t>(start);
    if (start < 0 || base + OffsetTableSize > size)
        return false;
    const std::size_t tables = bigEndian(bytes + base + 4, 2);
    if (tables == 0 || base + OffsetTableSize + tables * TableRecordSize > size)
        return false;
    for (std::size_t k = 0; k < tables; ++k) {
        const unsigned char* record = bytes + base + OffsetTableSize + k * TableRecordSize;
        // Held in 64 bits so that the sum below cannot wrap: in 32 bits 0xFFFFFFFF + 2 would be 1
        // and pass the test.
        const std::uint64_t offset = bigEndian(record + 8, 4);
        const std::uint64_t length = bigEndian(record + 12, 4);
        if (offset + length > size)
            return false;
    }
    return true;
}

// Places glyphs from left to right in rows. The first row starts at column 5, past the solid block
// and its gap, and counts as at least 4 high, so the next row clears the block.
struct Shelf {
    int x = SolidBlock + GlyphGap; // next free column on the current shelf
    int y = 0;                     // top of the current shelf
    int height = SolidBlock;       // tallest entry on it so far
};

struct Rasterised {
    char32_t codepoint = 0;
    unsigned char* bitmap = nullptr; // owned by stb_truetype; freed with stbtt_FreeSDF
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int x = 0; // place in the atlas
    int y = 0;
    float advance = 0.0f;
};

} // namespace

FontAtlas::FontAtlas(const std::vector<char>& fontFile)
{
    const auto* data = reinterpret_cast<const unsigned char*>(fontFile.data());
    // Must come first, since the reader's next call already looks at the header bytes.
    if (fontFile.size() < SmallestHeader)
        throw std::runtime_error(NotAFont);
    const int start = stbtt_GetFontOffsetForIndex(data, 0);
    stbtt_fontinfo font;
    // The tests stop at the first failure, so the font is set up only after its tables were
    // checked, and glyphs are looked up only in a font that was set up.
    if (!tablesInside(fontFile, start) || stbtt_InitFont(&font, data, start) == 0 ||
        stbtt_FindGlyphIndex(&font, 'A') == 0 || stbtt_FindGlyphIndex(&font, int(MarkerCodepoint)) == 0 ||
        stbtt_FindGlyphIndex(&font, int(MinusCodepoint)) == 0)
        throw std::runtime_error(NotAFont);

    const float scale = stbtt_ScaleForPixelHeight(&font, RasterHeight);
    int fontAscent = 0;
    int fontDescent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&font, &fontAscent, &fontDescent, &lineGap);
    ascent = float(fontAscent) * scale;
    // The font gives the descent as a negative number below the baseline, so the sign is turned.
    descent = -float(fontDescent) * scale;

    std::vector<char32_t> codepoints;
    for (char32_t c = FirstCharacter; c <= LastCharacter; ++c)
        codepoints.push_back(c);
    codepoints.push_back(MarkerCodepoint);
    codepoints.push_back(MinusCodepoint);

    std::vector<Rasterised> entries;
    Shelf shelf;
    // The bitmaps are plain pointers, so on a failure those already in entries must be freed by
    // hand.
    try {
        for (const char32_t c : codepoints) {
            Rasterised entry;
            entry.codepoint = c;
            int advance = 0;
            int bearing = 0;
            stbtt_GetCodepointHMetrics(&font, int(c), &advance, &bearing);
            entry.advance = float(advance) * scale;
            // The fall per pixel is 128 / 4 = 32: one pixel outside the outline holds 96, and four
            // pixels outside hold 0.
            entry.bitmap = stbtt_GetCodepointSDF(&font, scale, int(c), Reach, EdgeValue, float(EdgeValue) / Reach,
                                                 &entry.width, &entry.height, &entry.xOffset, &entry.yOffset);
            if (entry.bitmap == nullptr)
                entry.width = entry.height = 0; // nothing to draw (the space)
            if (entry.width > AtlasWidth) {
                // This entry is not in entries yet, so the handler below would miss it.
                stbtt_FreeSDF(entry.bitmap, nullptr);
                throw std::runtime_error(NotAFont);
            }
            // At x = 500 a glyph 20 wide would end at 520, past 512, so it opens a new row one
            // texel below the tallest entry of the last.
            if (shelf.x + entry.width > AtlasWidth) {
                shelf.y += shelf.height + GlyphGap;
                shelf.x = 0;
                shelf.height = 0;
            }
            entry.x = shelf.x;
            entry.y = shelf.y;
            shelf.x += entry.width + GlyphGap;
            shelf.height = std::max(shelf.height, entry.height);
            entries.push_back(entry);
        }
    } catch (...) {
        for (const Rasterised& entry : entries)
            stbtt_FreeSDF(entry.bitmap, nullptr);
        throw;
    }

    width = AtlasWidth;
    height = shelf.y + shelf.height;
    pixels.assign(std::size_t(width) * std::size_t(height), 0);
    for (int row = 0; row < SolidBlock; ++row)
        std::fill_n(pixels.begin() + row * width, SolidBlock, 255);
    // The middle of the block, 2 texels in from its edges, so linear filtering reads only full
    // texels there.
    solidUv = glm::vec2(0.5f * SolidBlock / float(width), 0.5f * SolidBlock / float(height));

    for (const Rasterised& entry : entries) {
        for (int row = 0; row < entry.height; ++row)
            std::copy_n(entry.bitmap + row * entry.width, entry.width,
                        pixels.begin() + (entry.y + row) * width + entry.x);
        stbtt_FreeSDF(entry.bitmap, nullptr);

        FontGlyph g;
        g.uvMin = glm::vec2(float(entry.x) / float(width), float(entry.y) / float(height));
        g.uvMax = glm::vec2(float(entry.x + entry.width) / float(width), float(entry.y + entry.height) / float(height));
        g.offset = glm::vec2(float(entry.xOffset), float(entry.yOffset));
        g.size = glm::vec2(float(entry.width), float(entry.height));
        g.advance = entry.advance;
        glyphs[entry.codepoint] = g;
    }
}

FontAtlas FontAtlas::fromFile(const std::string& path)
{
    std::vector<char> bytes;
    readFile(path, bytes);
    return FontAtlas(bytes);
}

// The pointer leads into this atlas's own table, so it must not be used after the atlas is gone.
const FontGlyph* FontAtlas::glyph(char32_t codepoint) const
{
    const auto found = glyphs.find(codepoint);
    return found == glyphs.end() ? nullptr : &found->second;
}

float FontAtlas::textWidth(const std::string& text) const
{
    float total = 0.0f;
    for (const char32_t c : codepoints(text))
        if (const FontGlyph* g = glyph(c))
            total += g->advance;
    return total;
}

std::u32string FontAtlas::codepoints(const std::string& utf8)
{
    std::u32string result;
    const std::size_t size = utf8.size();
    std::size_t k = 0;
    while (k < size) {
        const auto lead = static_cast<unsigned char>(utf8[k]);
        // The sequence's length and the bits the lead byte carries.
        std::size_t length = 1;
        char32_t value = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07u;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0Fu;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1Fu;
        } else if (lead >= 0x80) {
            ++k; // a continuation byte or a lead byte no sequence may start with
            continue;
        }
        bool whole = k + length <= size;
        for (std::size_t j = 1; whole && j < length; ++j) {
            const auto next = static_cast<unsigned char>(utf8[k + j]);
            whole = (next & 0xC0u) == 0x80u;
            // The bytes E2 96 BC give 2, then 2 * 64 + 22 = 150, then 150 * 64 + 60 = 9660, which
            // is U+25BC.
            value = (value << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!whole || value < smallest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
            // Skips one byte and not the whole length, so an 'A' that follows a broken lead byte
            // is still read.
            ++k;
            continue;
        }
        result.push_back(value);
        k += length;
    }
    return result;
}
