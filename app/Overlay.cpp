#include "app/Overlay.h"

#include "app/HudModel.h"
#include "game/Match.h"
#include "game/Terrain.h"
#include "gfx/SavedGlState.h"
#include "gfx/ShaderProgram.h"
#include "scene/Camera.h"
#include "scene/Input.h"
#include "scene/Scene.h"

#include <glm/vec4.hpp>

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
constexpr float ChargeTextSize = 20.0f;
constexpr float ChargeBarWidth = 320.0f;
constexpr float ChargeBarHeight = 18.0f;
constexpr float WarningTextSize = 24.0f;
constexpr float WarningHeightShare = 0.3f; // of the framebuffer, from the top
constexpr float WinnerTextSize = 64.0f;
constexpr float WinnerBandHeight = 110.0f;
constexpr float SoundOffTextSize = 16.0f;
constexpr float BarBorder = 2.0f;
constexpr float PanelPadding = 6.0f;

const glm::vec4 TextColor(1.0f, 1.0f, 1.0f, 1.0f);
const glm::vec4 ActiveColor(1.0f, 0.85f, 0.2f, 1.0f);
const glm::vec4 BarBackground(0.12f, 0.12f, 0.12f, 0.75f); // an empty bar still shows, even on black
const glm::vec4 PanelColor(0.0f, 0.0f, 0.0f, 0.35f);
const glm::vec4 ChargeColor(1.0f, 0.55f, 0.1f, 1.0f);
const glm::vec4 WarningColor(0.45f, 0.75f, 1.0f, 1.0f);
const glm::vec4 WinnerColor(1.0f, 0.85f, 0.2f, 1.0f);
const glm::vec4 WinnerBand(0.0f, 0.0f, 0.0f, 0.55f);
const glm::vec4 SoundOffColor(1.0f, 1.0f, 1.0f, 0.8f);
const char* const SoundOffText = "Sound off";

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
        for (const char c : line) {
            const FontGlyph* g = font.glyph(static_cast<unsigned char>(c));
            if (g == nullptr)
                continue;
            glyph(*g, pen, factor, color);
            pen.x += g->advance * factor;
        }
        return (font.ascent + font.descent) * factor;
    }
};

void layoutHud(const HudModel& hud, Batch& b)
{
    const float s = b.scale;
    const float w = float(hud.width);
    const float h = float(hud.height);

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
    }

    // Bottom centre: the charge meter.
    if (hud.charging) {
        const float barTop = h - (Margin + ChargeBarHeight) * s;
        const float textTop = barTop - (ChargeTextSize * 1.3f + BarBorder) * s;
        b.text(hud.chargeText, 0.5f * w, textTop, ChargeTextSize, Align::Centre, TextColor);
        b.bar(glm::vec2(0.5f * (w - ChargeBarWidth * s), barTop), glm::vec2(ChargeBarWidth, ChargeBarHeight),
              HudBar{hud.chargeFraction, glm::vec3(ChargeColor)});
    }

    if (hud.drowning) {
        const float textWidth = b.width(hud.drowningText, WarningTextSize);
        const float warningTop = WarningHeightShare * h;
        const float pad = PanelPadding * s;
        b.rect(glm::vec2(0.5f * (w - textWidth) - pad, warningTop - pad),
               glm::vec2(textWidth + 2.0f * pad, WarningTextSize * 1.2f * s + 2.0f * pad), PanelColor);
        b.text(hud.drowningText, 0.5f * w, warningTop, WarningTextSize, Align::Centre, WarningColor);
    }

    if (hud.soundOff) {
        const float lineHeight = (b.font.ascent + b.font.descent) * SoundOffTextSize * s / FontAtlas::RasterHeight;
        b.text(SoundOffText, Margin * s, h - Margin * s - lineHeight, SoundOffTextSize, Align::Left, SoundOffColor);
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
    : scene(scene)
    , match(match)
    , font(FontAtlas::fromFile(files.font))
    , program(std::make_unique<ShaderProgram>(files.vertexShader, files.fragmentShader))
{
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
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
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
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

Overlay::~Overlay() { release(); }

void Overlay::release()
{
    if (vertexBuffer != 0)
        glDeleteBuffers(1, &vertexBuffer);
    if (vertexArray != 0)
        glDeleteVertexArrays(1, &vertexArray);
    if (atlasTexture != 0)
        glDeleteTextures(1, &atlasTexture);
    vertexBuffer = vertexArray = atlasTexture = 0;
    program.reset();
}

Overlay::Overlay(Overlay&& other) noexcept
    : scene(other.scene)
    , match(other.match)
    , players(other.players)
    , soundMuted(other.soundMuted)
    , font(std::move(other.font))
    , program(std::move(other.program))
    , atlasTexture(std::exchange(other.atlasTexture, 0))
    , vertexArray(std::exchange(other.vertexArray, 0))
    , vertexBuffer(std::exchange(other.vertexBuffer, 0))
    , vertices(std::move(other.vertices))
{
    other.vertices.clear();
}

Overlay& Overlay::operator=(Overlay&& other) noexcept
{
    if (this != &other) {
        release();
        scene = other.scene;
        match = other.match;
        players = other.players;
        soundMuted = other.soundMuted;
        font = std::move(other.font);
        program = std::move(other.program);
        atlasTexture = std::exchange(other.atlasTexture, 0);
        vertexArray = std::exchange(other.vertexArray, 0);
        vertexBuffer = std::exchange(other.vertexBuffer, 0);
        vertices = std::move(other.vertices);
        other.vertices.clear();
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
    HudModel hud = buildHudModel(*match, scene->water, view, projection, width, height, players);
    hud.soundOff = soundMuted != nullptr && *soundMuted;
    draw(hud);
}

void Overlay::layout(const HudModel& hud)
{
    vertices.clear();
    Batch batch{font, vertices, float(hud.height) / ReferenceHeight};
    layoutHud(hud, batch);
}

void Overlay::draw(const HudModel& hud)
{
    vertices.clear();
    if (program == nullptr || hud.width <= 0 || hud.height <= 0)
        return;
    layout(hud);
    if (vertices.empty())
        return;

    const SavedGlState saved; // what the draw below changes
    glViewport(0, 0, hud.width, hud.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    glUseProgram(program->id());
    glUniform2f(program->locations().screenSize, float(hud.width), float(hud.height));
    glUniform1i(program->locations().atlas, 0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture); // SavedGlState left unit 0 active
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertexCount()));

    saved.restore();
}
