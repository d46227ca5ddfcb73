// The overlay's font atlas: rasterised from the shipped font, refusing files
// that are not usable fonts. No GL.
#include "app/FontAtlas.h"

#include "gfx/ReadFile.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::string FontPath = "/texture/fonts/DejaVuSans-Bold.ttf";

std::vector<char> shippedFont()
{
    std::vector<char> bytes;
    readFile(sourceDir() + FontPath, bytes);
    return bytes;
}

// The atlas is costly to rasterise: build it once for the whole file.
const FontAtlas& atlas()
{
    static const FontAtlas built(shippedFont());
    return built;
}

// Truncates a texture coordinate to a column and row of the row-major, one-byte pixels. Both parts
// of `uv` must be below 1: at exactly 1 the index leaves the row or the image.
unsigned char texel(const FontAtlas& a, glm::vec2 uv)
{
    const int x = static_cast<int>(uv.x * float(a.width));
    const int y = static_cast<int>(uv.y * float(a.height));
    return a.pixels[std::size_t(y) * std::size_t(a.width) + std::size_t(x)];
}

TEST(FontAtlas, HoldsEveryPrintableCharacterAndTheMarker)
{
    const FontAtlas& a = atlas();
    // Codes 33 to 126 are printable ASCII without the space, which has no ink and is checked
    // further down for a zero size with a positive advance.
    for (char32_t c = 33; c <= 126; ++c) {
        const FontGlyph* g = a.glyph(c);
        ASSERT_NE(g, nullptr) << char(c);
        EXPECT_GT(g->size.x, 0.0f) << char(c);
        EXPECT_GT(g->advance, 0.0f) << char(c);
        EXPECT_LT(g->uvMin.x, g->uvMax.x);
        EXPECT_LT(g->uvMin.y, g->uvMax.y);
        EXPECT_LE(g->uvMax.x, 1.0f);
        EXPECT_LE(g->uvMax.y, 1.0f);
    }
    ASSERT_NE(a.glyph(FontAtlas::MarkerCodepoint), nullptr);
    // The minus sign of the damage figures: a bar much wider than it is high.
    const FontGlyph* minus = a.glyph(FontAtlas::MinusCodepoint);
    ASSERT_NE(minus, nullptr);
    EXPECT_GT(minus->advance, 0.0f);
    // A glyph's box includes a margin of Reach on both sides, so twice Reach comes off each
    // dimension to compare the ink itself.
    EXPECT_GT(minus->size.x - 2.0f * FontAtlas::Reach, 2.0f * (minus->size.y - 2.0f * FontAtlas::Reach));
    const FontGlyph* space = a.glyph(' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->size, glm::vec2(0.0f));
    EXPECT_GT(space->advance, 0.0f);
    // Neither DEL nor an accented letter is in the atlas; a lookup for them gives null.
    EXPECT_EQ(a.glyph(0x7f), nullptr);
    EXPECT_EQ(a.glyph(U'\u00e9'), nullptr);
}

TEST(FontAtlas, StoresDistancesInsideAndOutsideTheGlyphs)
{
    const FontAtlas& a = atlas();
    // ASSERT, because `texel` indexes by width and height and would read past a shorter buffer.
    ASSERT_EQ(a.pixels.size(), std::size_t(a.width) * std::size_t(a.height));
    EXPECT_EQ(texel(a, a.solidUv), 255);

    // The middle of an 'I' is ink, its box's corner is the empty margin.
    const FontGlyph& i = *a.glyph('I');
    EXPECT_GT(texel(a, 0.5f * (i.uvMin + i.uvMax)), FontAtlas::EdgeValue);
    EXPECT_LT(texel(a, i.uvMin), FontAtlas::EdgeValue / 2);
    // The glyph box is the ink plus the distance margin on every side.
    EXPECT_GT(i.size.y, 2.0f * FontAtlas::Reach);
    // Allows the ink height of a capital to lie between 0.75 and 1.15 of the ascent.
    EXPECT_NEAR(i.size.y - 2.0f * FontAtlas::Reach, a.ascent * 0.95f, a.ascent * 0.2f) << "capitals reach near the ascent";
    EXPECT_GT(a.ascent + a.descent, FontAtlas::RasterHeight * 0.9f);
    EXPECT_LT(a.ascent + a.descent, FontAtlas::RasterHeight * 1.1f);
}

TEST(FontAtlas, MeasuresTextByItsAdvances)
{
    const FontAtlas& a = atlas();
    EXPECT_FLOAT_EQ(a.textWidth(""), 0.0f);
    EXPECT_FLOAT_EQ(a.textWidth("AW "), a.glyph('A')->advance + a.glyph('W')->advance + a.glyph(' ')->advance);
    EXPECT_FLOAT_EQ(a.textWidth("A\x7f"), a.glyph('A')->advance) << "unknown characters add nothing";
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // gap `\x92` would swallow the `1`.
    EXPECT_FLOAT_EQ(a.textWidth("\xE2\x88\x92" "1"), a.glyph(FontAtlas::MinusCodepoint)->advance + a.glyph('1')->advance)
        << "a character of three bytes counts once";
}

TEST(FontAtlas, ReadsTextAsUtf8)
{
    struct Case {
        const char* what;
        std::string text;
        std::u32string expected;
    };
    // Malformed bytes are dropped and reading resumes at the next usable character: after a lone
    // E2 both `A` and `B` survive. C0 AF and E0 80 AF are long spellings of the slash, ED A0 80
    // encodes U+D800 and F4 90 80 80 encodes U+110000; none of them yields a character.
    const Case cases[] = {
        {"ASCII", "P1 -0.5", U"P1 -0.5"},
        {"two bytes", "\xC3\xA9t\xC3\xA9", U"\u00e9t\u00e9"},
        {"three bytes", "\xE2\x88\x92" "0.42", U"\u22120.42"},
        {"four bytes", "\xF0\x9F\x8E\xAF!", U"\U0001F3AF!"},
        {"cut short at the end", "A\xE2\x88", U"A"},
        {"a stray continuation byte", "\x80" "A\xBF", U"A"},
        {"a lead byte followed by a plain character", "\xE2" "AB", U"AB"},
        {"an overlong slash", "\xC0\xAF\xE0\x80\xAF/", U"/"},
        {"a surrogate half", "\xED\xA0\x80" "x", U"x"},
        {"past U+10FFFF", "\xF4\x90\x80\x80" "y", U"y"},
        {"empty", "", U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(FontAtlas::codepoints(c.text) == c.expected);
    }
}

TEST(FontAtlas, RefusesWhatIsNotAUsableFont)
{
    const std::vector<char> font = shippedFont();
    std::vector<char> shaderSource;
    readFile(sourceDir() + "/shader/overlay.vert", shaderSource);
    std::vector<char> truncated(font.begin(), font.begin() + 4096); // tables point past the end
    std::vector<char> noTables(font.begin(), font.begin() + 16);
    // Bytes 4 and 5 of a TrueType header hold the number of tables, so zeroing them gives a font
    // that claims to have none.
    noTables[4] = noTables[5] = 0;

    // The first two are shorter than the 12-byte font header, and the third is plain text.
    const std::vector<std::vector<char>> cases = {{}, {'\0', '\1', '\0'}, shaderSource, truncated, noTables};
    for (std::size_t k = 0; k < cases.size(); ++k) {
        try {
            FontAtlas refused(cases[k]);
            ADD_FAILURE() << "case " << k << " was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Font file is not a usable TrueType font") << "case " << k;
        }
    }
}

TEST(FontAtlas, AMissingFileFailsWithoutNamingIt)
{
    try {
        FontAtlas::fromFile(sourceDir() + "/texture/fonts/NoSuchFont.ttf");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        // The full text is compared, so a path added to the message would fail here.
        EXPECT_STREQ(error.what(), "Could not open file");
    }
}

} // namespace
