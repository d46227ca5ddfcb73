#include "app/Overlay.h"

#include "game/Match.h"
#include "game/Terrain.h"
#include "gfx/SavedGlState.h"
#include "gfx/ShaderProgram.h"
#include "scene/Camera.h"
#include "scene/Input.h"
#include "scene/Scene.h"

#include <glm/common.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Layout, in pixels of a ReferenceHeight-high framebuffer.
constexpr float Margin = 14.0f;
constexpr float TurnTextSize = 30.0f;
constexpr float TimeTextSize = 20.0f;
constexpr float CornerTextSize = 18.0f;
constexpr float CornerRowHeight = 26.0f;
constexpr float CornerLabelWidth = 36.0f;
constexpr float CornerBarWidth = 160.0f;
constexpr float CornerBarHeight = 14.0f;
constexpr float TankBarWidth = 64.0f;
constexpr float TankBarHeight = 8.0f;
constexpr float MarkerSize = 30.0f;
constexpr float MarkerGap = 6.0f; // between the tank bar and the marker's tip
constexpr float MarkerTextSize = 16.0f; // the player's title over the marker
constexpr float ChargeTextSize = 20.0f;
constexpr float ChargeBarWidth = 320.0f;
constexpr float ChargeBarHeight = 18.0f;
constexpr float WarningTextSize = 24.0f;
constexpr float WarningHeightShare = 0.3f; // of the framebuffer, from the top
constexpr float NoticeHeightShare = 0.68f;  // the network notice's line, likewise: below the keys card
constexpr float WinnerTextSize = 64.0f;
constexpr float WinnerBandHeight = 110.0f;
constexpr float SoundOffTextSize = 16.0f;
constexpr float BarBorder = 2.0f;
constexpr float PanelPadding = 6.0f;
constexpr float DamageTextSize = 22.0f;
constexpr float DamageLift = 44.0f;      // the figure's bottom over the tank's point, above bar and marker
constexpr float DamageRise = 36.0f;      // and how far it climbs while it shows
constexpr float DamageSteadyShare = 0.6f; // of its showing time at full strength, then it fades
constexpr float ArrowSize = 44.0f;
constexpr float CardTextSize = 15.0f;
constexpr float CardRowHeight = 19.0f;
constexpr float CardColumnGap = 14.0f;
constexpr float CardTopShare = 0.16f; // of the framebuffer, from the top: below the turn and the time

const glm::vec4 TextColor(1.0f, 1.0f, 1.0f, 1.0f);
const glm::vec4 ActiveColor(1.0f, 0.85f, 0.2f, 1.0f);
const glm::vec4 BarBackground(0.12f, 0.12f, 0.12f, 0.75f); // an empty bar still shows, even on black
const glm::vec4 PanelColor(0.0f, 0.0f, 0.0f, 0.35f);
const glm::vec4 ChargeColor(1.0f, 0.55f, 0.1f, 1.0f);
const glm::vec4 WarningColor(0.45f, 0.75f, 1.0f, 1.0f);
const glm::vec4 WinnerColor(1.0f, 0.85f, 0.2f, 1.0f);
const glm::vec4 WinnerBand(0.0f, 0.0f, 0.0f, 0.55f);
const glm::vec4 DamageColor(1.0f, 0.3f, 0.2f, 1.0f);
const glm::vec4 ArrowColor(1.0f, 0.55f, 0.1f, 0.9f);
const glm::vec4 CardColor(0.0f, 0.0f, 0.0f, 0.55f);
const glm::vec4 SoundOffColor(1.0f, 1.0f, 1.0f, 0.8f);
const char* const SoundOffText = "Sound off";
const glm::vec4 MenuPanelColor(0.0f, 0.0f, 0.0f, 0.6f);
const glm::vec4 MenuSelectedColor(1.0f, 0.85f, 0.2f, 0.18f);

constexpr GLsizei VertexStride = 8 * sizeof(float);
constexpr GLuint PositionAttribute = 0; // the layout locations of overlay.vert
constexpr GLuint UvAttribute = 1;
constexpr GLuint ColorAttribute = 2;
constexpr int VerticesPerQuad = 6;

enum class Align { Left, Centre };

// Appends rectangles and text to the vertex list; `scale` turns reference
// pixels into framebuffer pixels.
struct Batch {
    const FontAtlas& font;
    std::vector<float>& out;
    float scale;

    void quad(glm::vec2 topLeft, glm::vec2 bottomRight, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color)
    {
        const glm::vec4 corners[VerticesPerQuad] = {
            {topLeft.x, topLeft.y, uvMin.x, uvMin.y},         {bottomRight.x, topLeft.y, uvMax.x, uvMin.y},
            {bottomRight.x, bottomRight.y, uvMax.x, uvMax.y}, {topLeft.x, topLeft.y, uvMin.x, uvMin.y},
            {bottomRight.x, bottomRight.y, uvMax.x, uvMax.y}, {topLeft.x, bottomRight.y, uvMin.x, uvMax.y},
        };
        for (const glm::vec4& c : corners)
            out.insert(out.end(), {c.x, c.y, c.z, c.w, color.r, color.g, color.b, color.a});
    }

    // A plain rectangle, in framebuffer pixels.
    void rect(glm::vec2 topLeft, glm::vec2 size, const glm::vec4& color)
    {
        quad(topLeft, topLeft + size, font.solidUv, font.solidUv, color);
    }

    // A bar on a dark border; `size` and the border scale, `topLeft` does not.
    void bar(glm::vec2 topLeft, glm::vec2 size, const HudBar& fill)
    {
        const glm::vec2 border(BarBorder * scale);
        const glm::vec2 inner = size * scale;
        rect(topLeft - border, inner + 2.0f * border, BarBackground);
        if (fill.fraction > 0.0f)
            rect(topLeft, glm::vec2(inner.x * fill.fraction, inner.y), glm::vec4(fill.color, 1.0f));
    }

    void glyph(const FontGlyph& g, glm::vec2 pen, float factor, const glm::vec4& color)
    {
        if (g.size.x > 0.0f)
            quad(pen + g.offset * factor, pen + (g.offset + g.size) * factor, g.uvMin, g.uvMax, color);
    }

    // A glyph `size` reference pixels high centred on `centre` and turned so
    // that its own downward direction points along `down` (unit length).
    void turnedGlyph(const FontGlyph& g, glm::vec2 centre, float size, glm::vec2 down, const glm::vec4& color)
    {
        const glm::vec2 half = 0.5f * g.size * (size * scale / FontAtlas::RasterHeight);
        const glm::vec2 right(down.y, -down.x);
        const auto corner = [&](float x, float y) { return centre + x * half.x * right + y * half.y * down; };
        const glm::vec2 at[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
        const glm::vec2 uv[4] = {g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax, {g.uvMin.x, g.uvMax.y}};
        for (const int k : {0, 1, 2, 0, 2, 3})
            out.insert(out.end(), {at[k].x, at[k].y, uv[k].x, uv[k].y, color.r, color.g, color.b, color.a});
    }

    float width(const std::string& text, float size) const
    {
        return font.textWidth(text) * size * scale / FontAtlas::RasterHeight;
    }

    // Text of `size` reference pixels whose line box starts at `top`; `x` is
    // its left edge or its centre. Returns the line box's height.
    float text(const std::string& line, float x, float top, float size, Align align, const glm::vec4& color)
    {
        const float factor = size * scale / FontAtlas::RasterHeight;
        glm::vec2 pen(align == Align::Centre ? x - 0.5f * width(line, size) : x, top + font.ascent * factor);
        for (const char32_t c : FontAtlas::codepoints(line)) {
            const FontGlyph* g = font.glyph(c);
            if (g == nullptr)
                continue;
            glyph(*g, pen, factor, color);
            pen.x += g->advance * factor;
        }
        return (font.ascent + font.descent) * factor;
    }
};

// Sets the card's picture around its vertices, laid out in framebuffer
// pixels, and makes them relative to its top-left corner (keeping their
// fractions of a pixel). The picture starts on an even column and its bottom
// row on an even row of the framebuffer (GL counts rows from the bottom): the
// text's soft edge comes from derivatives taken over 2 x 2 pixels, and so the
// picture's pixels pair up as the framebuffer's would, and the card looks
// as it would drawn straight onto the framebuffer.
// Moves every vertex of an overlay batch by `by` pixels.
void shiftVertices(std::vector<float>& vertices, std::size_t vertexFloats, glm::vec2 by)
{
    for (std::size_t k = 0; k + 1 < vertices.size(); k += vertexFloats) {
        vertices[k] += by.x;
        vertices[k + 1] += by.y;
    }
}

void frameCard(OverlayCardLayout& card, std::size_t vertexFloats, int framebufferHeight)
{
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (std::size_t k = 0; k + 1 < card.vertices.size(); k += vertexFloats) {
        low = glm::min(low, glm::vec2(card.vertices[k], card.vertices[k + 1]));
        high = glm::max(high, glm::vec2(card.vertices[k], card.vertices[k + 1]));
    }
    if (card.vertices.empty() || !(low.x <= high.x && low.y <= high.y))
        return;
    card.origin = glm::ivec2(glm::floor(low * 0.5f)) * 2;
    card.size = glm::ivec2(glm::ceil(high * 0.5f)) * 2 - card.origin;
    if ((framebufferHeight - card.origin.y - card.size.y) % 2 != 0)
        card.size.y += 1;
    shiftVertices(card.vertices, vertexFloats, -glm::vec2(card.origin));
}

// One centred line of `size` at `top` on a dim panel across a framebuffer `w` wide.
void panelLine(Batch& b, const std::string& text, float top, float size, const glm::vec4& color, float w)
{
    const float s = b.scale;
    const float textWidth = b.width(text, size);
    const float pad = PanelPadding * s;
    b.rect(glm::vec2(0.5f * (w - textWidth) - pad, top - pad), glm::vec2(textWidth + 2.0f * pad, size * 1.2f * s + 2.0f * pad),
           PanelColor);
    b.text(text, 0.5f * w, top, size, Align::Centre, color);
}

// "Player N" at the start of `text` becomes titles[N - 1] when that is set.
void renamePlayer(std::string& text, const std::vector<std::string>& titles)
{
    for (std::size_t k = 0; k < titles.size(); ++k) {
        const std::string plain = "Player " + std::to_string(k + 1);
        const bool starts = text.compare(0, plain.size(), plain) == 0
                            && (text.size() == plain.size() || text[plain.size()] == ' ');
        if (starts && !titles[k].empty()) {
            text.replace(0, plain.size(), titles[k]);
            return;
        }
    }
}

// The turn line, the result and the marker's title name the players by `titles`.
void nameThePlayers(HudModel& hud, const std::vector<std::string>& titles)
{
    renamePlayer(hud.turnText, titles);
    renamePlayer(hud.winnerText, titles);
    if (hud.activeTank < titles.size())
        hud.markerText = titles[hud.activeTank];
}

void soundOffMark(const HudModel& hud, Batch& b)
{
    if (!hud.soundOff)
        return;
    const float s = b.scale;
    const float lineHeight = (b.font.ascent + b.font.descent) * SoundOffTextSize * s / FontAtlas::RasterHeight;
    b.text(SoundOffText, Margin * s, float(hud.height) - Margin * s - lineHeight, SoundOffTextSize, Align::Left,
           SoundOffColor);
}

void layoutMenu(const HudMenu& menu, Batch& b, int width, int height)
{
    using M = MenuMetrics;
    const MenuPlacement p = placeMenu(menu, width, height);
    const float s = p.scale;
    const float centre = p.panelTopLeft.x + 0.5f * p.panelSize.x;
    b.rect(p.panelTopLeft, p.panelSize, MenuPanelColor);
    b.text(menu.title, centre, p.titleTop, M::TitleSize, Align::Centre, WinnerColor);
    for (std::size_t k = 0; k < menu.lines.size(); ++k)
        b.text(menu.lines[k], centre, p.lineTops[k], M::LineSize, Align::Centre, TextColor);
    const float textDrop = 0.5f * (M::ItemRow - M::ItemSize * 1.15f) * s;
    for (std::size_t k = 0; k < menu.items.size(); ++k) {
        const bool chosen = int(k) == menu.selected;
        if (chosen)
            b.rect(p.itemTopLefts[k], p.itemSize, MenuSelectedColor);
        std::string label = menu.items[k];
        if (chosen && menu.caret)
            label += "_";
        b.text(label, centre, p.itemTopLefts[k].y + textDrop, M::ItemSize, Align::Centre,
               chosen ? ActiveColor : TextColor);
    }
}

void layoutHud(const HudModel& hud, Batch& b, OverlayCardLayout& card, std::size_t vertexFloats)
{
    const float s = b.scale;
    const float w = float(hud.width);
    const float h = float(hud.height);
    card.at = b.out.size();
    if (hud.menuShown) {
        // The menu stays the same until a key changes it: like the keys card,
        // a picture of its own, and the first thing drawn.
        Batch m{b.font, card.vertices, s};
        layoutMenu(hud.menu, m, hud.width, hud.height);
        frameCard(card, vertexFloats, hud.height);
        soundOffMark(hud, b);
        return;
    }

    // Top left: one health bar per player, the active one's label highlighted.
    for (std::size_t k = 0; k < hud.tanks.size(); ++k) {
        const float top = (Margin + CornerRowHeight * float(k)) * s;
        const glm::vec4& color = k == hud.activeTank ? ActiveColor : TextColor;
        b.text(hud.tanks[k].label, Margin * s, top, CornerTextSize, Align::Left, color);
        const float barTop = top + 0.5f * (CornerTextSize - CornerBarHeight) * s;
        b.bar(glm::vec2((Margin + CornerLabelWidth) * s, barTop), glm::vec2(CornerBarWidth, CornerBarHeight),
              hud.tanks[k].health);
    }

    // Top centre: whose turn, and the time left.
    float top = Margin * s;
    top += b.text(hud.turnText, 0.5f * w, top, TurnTextSize, Align::Centre, ActiveColor);
    if (hud.timeVisible)
        b.text(hud.timeText, 0.5f * w, top, TimeTextSize, Align::Centre, TextColor);

    // Over the tanks: their bars, and the marker over the active one.
    for (const HudTank& tank : hud.tanks)
        if (tank.onScreen)
            b.bar(tank.screen - 0.5f * glm::vec2(TankBarWidth, TankBarHeight) * s,
                  glm::vec2(TankBarWidth, TankBarHeight), tank.health);
    if (hud.markerVisible) {
        const FontGlyph* marker = b.font.glyph(FontAtlas::MarkerCodepoint);
        const float factor = MarkerSize * s / FontAtlas::RasterHeight;
        // Put the triangle's tip (the bottom of its ink) just above the bar.
        const float tipY = hud.marker.y - (0.5f * TankBarHeight + BarBorder + MarkerGap) * s;
        const glm::vec2 pen(hud.marker.x - (marker->offset.x + 0.5f * marker->size.x) * factor,
                            tipY - (marker->offset.y + marker->size.y - FontAtlas::Reach) * factor);
        b.glyph(*marker, pen, factor, ActiveColor);
        if (!hud.markerText.empty()) {
            const float markTop = pen.y + (marker->offset.y + FontAtlas::Reach) * factor;
            b.text(hud.markerText, hud.marker.x, markTop - MarkerTextSize * 1.2f * s, MarkerTextSize, Align::Centre,
                   ActiveColor);
        }
    }

    // Bottom centre: the charge meter.
    if (hud.charging) {
        const float barTop = h - (Margin + ChargeBarHeight) * s;
        const float textTop = barTop - (ChargeTextSize * 1.3f + BarBorder) * s;
        b.text(hud.chargeText, 0.5f * w, textTop, ChargeTextSize, Align::Centre, TextColor);
        b.bar(glm::vec2(0.5f * (w - ChargeBarWidth * s), barTop), glm::vec2(ChargeBarWidth, ChargeBarHeight),
              HudBar{hud.chargeFraction, glm::vec3(ChargeColor)});
    }

    if (hud.drowning)
        panelLine(b, hud.drowningText, WarningHeightShare * h, WarningTextSize, WarningColor, w);
    if (!hud.notice.empty())
        panelLine(b, hud.notice, NoticeHeightShare * h, WarningTextSize, TextColor, w);

    soundOffMark(hud, b);

    // Over the tanks that lost health: the amount, climbing and fading.
    for (const HudDamage& figure : hud.damage) {
        const float lineHeight = (b.font.ascent + b.font.descent) * DamageTextSize * s / FontAtlas::RasterHeight;
        const float bottom = figure.screen.y - (DamageLift + DamageRise * figure.age) * s;
        glm::vec4 color = DamageColor;
        if (figure.age > DamageSteadyShare)
            color.a *= std::max(0.0f, (1.0f - figure.age) / (1.0f - DamageSteadyShare));
        b.text(figure.text, figure.screen.x, bottom - lineHeight, DamageTextSize, Align::Centre, color);
    }

    if (hud.arrowVisible)
        b.turnedGlyph(*b.font.glyph(FontAtlas::MarkerCodepoint), hud.arrow, ArrowSize, hud.arrowDirection,
                      ArrowColor);

    // The keys card, at the right edge: the keys in a column of their own.
    // Laid out apart from the batch, in the card picture's own pixels.
    card.at = b.out.size();
    if (!hud.keys.empty()) {
        float keysWidth = 0.0f;
        float actionsWidth = 0.0f;
        for (const KeyLine& line : hud.keys) {
            keysWidth = std::max(keysWidth, b.width(line.keys, CardTextSize));
            actionsWidth = std::max(actionsWidth, b.width(line.action, CardTextSize));
        }
        const float pad = PanelPadding * s;
        const float gap = CardColumnGap * s;
        const glm::vec2 size(keysWidth + gap + actionsWidth + 2.0f * pad,
                             CardRowHeight * s * float(hud.keys.size()) + 2.0f * pad);
        const glm::vec2 corner(w - Margin * s - size.x, CardTopShare * h);
        Batch c{b.font, card.vertices, s};
        c.rect(corner, size, CardColor);
        float row = corner.y + pad;
        for (const KeyLine& line : hud.keys) {
            c.text(line.keys, corner.x + pad, row, CardTextSize, Align::Left, ActiveColor);
            c.text(line.action, corner.x + pad + keysWidth + gap, row, CardTextSize, Align::Left, TextColor);
            row += CardRowHeight * s;
        }
        frameCard(card, vertexFloats, hud.height);
    }

    if (hud.decided) {
        const float band = WinnerBandHeight * s;
        b.rect(glm::vec2(0.0f, 0.5f * (h - band)), glm::vec2(w, band), WinnerBand);
        const float lineHeight = (b.font.ascent + b.font.descent) * WinnerTextSize * s / FontAtlas::RasterHeight;
        b.text(hud.winnerText, 0.5f * w, 0.5f * (h - lineHeight), WinnerTextSize, Align::Centre, WinnerColor);
    }
}


} // namespace

Overlay::Overlay(const Scene* scene, const Match* match, const OverlayFiles& files)
    : Overlay(scene, match, FontAtlas::fromFile(files.font), files)
{
}

Overlay::Overlay(const Scene* scene, const Match* match, FontAtlas&& rasterisedFont, const OverlayFiles& files)
    : scene(scene)
    , match(match)
    , font(std::move(rasterisedFont))
    , program(std::make_unique<ShaderProgram>(files.vertexShader, files.fragmentShader))
    , cardLayer(files.layer)
{
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glBindTexture(GL_TEXTURE_2D, atlasTexture.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width, font.height, 0, GL_RED, GL_UNSIGNED_BYTE, font.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    font.pixels = std::vector<unsigned char>(); // on the GPU now

    GLint previousArray = 0;
    GLint previousBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
    glBindVertexArray(vertexArray.id());
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer.id());
    glEnableVertexAttribArray(PositionAttribute);
    glVertexAttribPointer(PositionAttribute, 2, GL_FLOAT, GL_FALSE, VertexStride, nullptr);
    glEnableVertexAttribArray(UvAttribute);
    glVertexAttribPointer(UvAttribute, 2, GL_FLOAT, GL_FALSE, VertexStride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(ColorAttribute);
    glVertexAttribPointer(ColorAttribute, 4, GL_FLOAT, GL_FALSE, VertexStride,
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(static_cast<GLuint>(previousArray));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
}

Overlay::~Overlay() = default;

Overlay::Overlay(Overlay&& other) noexcept
    : scene(other.scene)
    , match(other.match)
    , players(other.players)
    , feeds(other.feeds)
    , soundMuted(other.soundMuted)
    , notice(other.notice)
    , menu(other.menu)
    , playerTitles(other.playerTitles)
    , font(std::move(other.font))
    , program(std::move(other.program))
    , atlasTexture(std::move(other.atlasTexture))
    , vertexArray(std::move(other.vertexArray))
    , vertexBuffer(std::move(other.vertexBuffer))
    , vertices(std::move(other.vertices))
    , card(std::move(other.card))
    , cardLayer(std::move(other.cardLayer))
{
    other.vertices.clear();
    other.card = OverlayCardLayout();
}

Overlay& Overlay::operator=(Overlay&& other) noexcept
{
    if (this != &other) {
        scene = other.scene;
        match = other.match;
        players = other.players;
        feeds = other.feeds;
        soundMuted = other.soundMuted;
        notice = other.notice;
        menu = other.menu;
        playerTitles = other.playerTitles;
        font = std::move(other.font);
        program = std::move(other.program);
        atlasTexture = std::move(other.atlasTexture);
        vertexArray = std::move(other.vertexArray);
        vertexBuffer = std::move(other.vertexBuffer);
        vertices = std::move(other.vertices);
        other.vertices.clear();
        card = std::exchange(other.card, OverlayCardLayout());
        cardLayer = std::move(other.cardLayer);
    }
    return *this;
}

void Overlay::showComputerPlayers(const TurnInput* input) { players = input; }

void Overlay::draw()
{
    if (scene == nullptr || match == nullptr || match->tanks.empty())
        return;
    int width = 0;
    int height = 0;
    scene->input->framebufferSize(width, height);
    const std::shared_ptr<Camera> camera = scene->getCamera();
    // Without a camera nothing can be projected: an all-zero matrix puts every
    // point on the camera plane, where projectToPixel reports it hidden.
    const glm::mat4 view = camera ? camera->view : glm::mat4(0.0f);
    const glm::mat4 projection = camera ? camera->projection : glm::mat4(0.0f);
    HudModel hud = buildHudModel(*match, scene->water, view, projection, width, height, players, feeds);
    hud.soundOff = soundMuted != nullptr && *soundMuted;
    if (notice != nullptr)
        hud.notice = *notice;
    if (menu != nullptr) {
        hud.menuShown = true;
        hud.menu = *menu;
    }
    if (playerTitles != nullptr)
        nameThePlayers(hud, *playerTitles);
    draw(hud);
}

void Overlay::layout(const HudModel& hud)
{
    vertices.clear();
    card.vertices.clear();
    card.origin = card.size = glm::ivec2(0);
    Batch batch{font, vertices, float(hud.height) / ReferenceHeight};
    layoutHud(hud, batch, card, VertexFloats);
}

void Overlay::useOwnState(const HudModel& hud) const
{
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glUseProgram(program->id());
    glUniform2f(program->locations().screenSize, float(hud.width), float(hud.height));
    glUniform1i(program->locations().atlas, 0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture.id()); // SavedGlState left unit 0 active
    glBindVertexArray(vertexArray.id());
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer.id());
}

void Overlay::upload(const std::vector<float>& batch) const
{
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(float)), batch.data(),
                 GL_STREAM_DRAW);
}

void Overlay::drawRange(std::size_t firstFloat, std::size_t endFloat) const
{
    if (endFloat > firstFloat)
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(firstFloat / VertexFloats),
                     static_cast<GLsizei>((endFloat - firstFloat) / VertexFloats));
}

void Overlay::draw(const HudModel& hud)
{
    vertices.clear();
    if (program == nullptr || hud.width <= 0 || hud.height <= 0)
        return;
    layout(hud);
    const bool withCard = card.size.x > 0 && card.size.y > 0;
    if (vertices.empty() && !withCard)
        return;

    const SavedGlState saved; // what the draws below change
    glViewport(0, 0, hud.width, hud.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    useOwnState(hud);

    bool cardLaidOver = false;
    if (withCard) {
        cardLaidOver = cardLayer.hold(card.size, card.vertices, [&] {
            glUniform2f(program->locations().screenSize, float(card.size.x), float(card.size.y));
            upload(card.vertices);
            drawRange(0, card.vertices.size());
            glUniform2f(program->locations().screenSize, float(hud.width), float(hud.height));
        });
        if (!cardLaidOver) { // painted straight into the batch, in the framebuffer's pixels
            shiftVertices(card.vertices, VertexFloats, glm::vec2(card.origin));
            vertices.insert(vertices.begin() + static_cast<std::ptrdiff_t>(card.at), card.vertices.begin(),
                            card.vertices.end());
        }
    }

    upload(vertices);
    if (cardLaidOver) {
        drawRange(0, card.at);
        cardLayer.draw(card.origin, glm::ivec2(hud.width, hud.height));
        useOwnState(hud);
        drawRange(card.at, vertices.size());
    } else {
        drawRange(0, vertices.size());
    }

    saved.restore();
}
