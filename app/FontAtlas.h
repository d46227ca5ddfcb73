#pragma once
#include <glm/vec2.hpp>

#include <string>
#include <unordered_map>
#include <vector>

// Where one glyph sits in the atlas and how to place it. Lengths are pixels
// at FontAtlas::RasterHeight; scale them by (wanted height / RasterHeight).
struct FontGlyph {
    glm::vec2 uvMin{0.0f}; // atlas coordinates of the quad's top-left corner
    glm::vec2 uvMax{0.0f}; // and of its bottom-right corner
    glm::vec2 offset{0.0f}; // from the pen on the baseline to the quad's top-left (y down)
    glm::vec2 size{0.0f};   // quad size; zero for blank glyphs such as the space
    float advance = 0.0f;   // pen step to the next glyph
};

// A TrueType font rasterised once into a single-channel signed-distance atlas
// (no GL: the overlay uploads `pixels`). A texel holds EdgeValue on a glyph's
// outline, more inside and less outside, falling by EdgeValue / Reach per
// pixel, so text stays sharp at any drawn size and can be outlined.
//
// Holds the printable ASCII characters (32 to 126), MarkerCodepoint and
// MinusCodepoint. The atlas also has a block of full coverage around
// `solidUv`, so plain rectangles can be drawn from the same texture as the
// text. Text is UTF-8.
class FontAtlas {
public:
    static constexpr float RasterHeight = 32.0f; // pixel height of the font's ascent-to-descent
    static constexpr int Reach = 4;              // pixels of distance kept around each glyph
    static constexpr unsigned char EdgeValue = 128;
    static constexpr char32_t MarkerCodepoint = 0x25BC; // a downward triangle
    static constexpr char32_t MinusCodepoint = 0x2212;  // the minus sign, as wide as a digit

    // Rasterises the font file's bytes. Throws std::runtime_error("Font file is
    // not a usable TrueType font") for anything that is not a TrueType or
    // OpenType font with its table directory inside the file, or that has no
    // glyph for 'A', MarkerCodepoint or MinusCodepoint.
    explicit FontAtlas(const std::vector<char>& fontFile);
    // readFile (throws "Could not open file"), then the constructor above.
    static FontAtlas fromFile(const std::string& path);

    // The glyph for a codepoint; null for one the atlas does not hold.
    const FontGlyph* glyph(char32_t codepoint) const;
    // Sum of the advances of the text's characters (UTF-8; characters the
    // atlas does not hold add nothing).
    float textWidth(const std::string& text) const;
    // The codepoints of UTF-8 text. A byte that does not start a complete,
    // well-formed sequence stands for nothing and is skipped.
    static std::u32string codepoints(const std::string& utf8);

    int width = 0;  // atlas size in texels
    int height = 0;
    std::vector<unsigned char> pixels; // width * height, first row at v = 0
    glm::vec2 solidUv{0.0f};
    float ascent = 0.0f;  // baseline to the top of the tallest glyphs (positive)
    float descent = 0.0f; // baseline to the bottom of the lowest glyphs (positive)

private:
    std::unordered_map<char32_t, FontGlyph> glyphs;
};
