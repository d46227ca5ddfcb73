#pragma once
#include "app/FontAtlas.h"
#include "app/HudModel.h"
#include "gfx/CachedLayer.h"
#include "gfx/Buffer.h"
#include "gfx/TextureName.h"
#include "gfx/VertexArray.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <vector>

class Match;
class Scene;
class ShaderProgram;
class TurnInput;

// The files the overlay reads at start-up, relative to the working directory.
struct OverlayFiles {
    std::string vertexShader = "../shader/overlay.vert";
    std::string fragmentShader = "../shader/overlay.frag";
    std::string font = "../texture/fonts/DejaVuSans-Bold.ttf";
    CachedLayerFiles layer; // the picture of the keys card or the menu
};

// The keys card, or the menu while one shows, as the overlay lays it out:
// apart from the rest, in the pixels of a picture of its own, which the
// overlay keeps (CachedLayer) and repaints only when the card's vertices
// change.
struct OverlayCardLayout {
    std::vector<float> vertices; // Overlay's vertex layout, in pixels from `origin`
    glm::ivec2 origin{0, 0};     // the picture's top-left corner, framebuffer pixels from the top left
    glm::ivec2 size{0, 0};       // covers every vertex; {0, 0}: no card this frame
    std::size_t at = 0;          // floats of the overlay's batch that go under the card
};

// The on-screen read-out drawn over the finished 3D picture: whose turn it
// is, a marker over the active tank, health bars over the tanks and in the
// top-left corner, the charge meter with the range it gives, the turn time
// left, the sinking warning, the winner, the damage figures over the tanks, an
// arrow at the edge towards a shell flying out of sight, the keys card and a
// "Sound off" mark in the bottom-left corner while the sound is muted (see
// HudModel). Not a scene object.
//
// Everything is laid out in framebuffer pixels scaled with the framebuffer's
// height (ReferenceHeight pixels give scale 1), batched into one vertex buffer
// and drawn with one call from one distance-field font atlas; the keys card
// and the menu, which stay the same from frame to frame, are painted from the
// same atlas into a picture of their own once and laid over in their place in
// that order (the menu's panel as a picture costs the software rasteriser
// about half what its distance-field pixels cost).
//
// The constructor rasterises the font and builds the program, the atlas
// texture, a vertex array, a vertex buffer and the card's CachedLayer. It throws readFile's "Could not
// open file", FontAtlas's "Font file is not a usable TrueType font" or the
// shader program's messages, and then leaves no GL object behind.
// Sole owner of its GL objects; not copyable, movable (the source is emptied
// and draws nothing). Needs the GL context current from construction to
// destruction.
class Overlay {
public:
    static constexpr float ReferenceHeight = 600.0f;

    // `scene` gives the camera, the water and the framebuffer size; both
    // pointers must outlive the overlay.
    Overlay(const Scene* scene, const Match* match, const OverlayFiles& files = OverlayFiles());
    // The same with the font already rasterised (files.font is not read), so
    // that the atlas can be made on another thread while the rest of the
    // world is built.
    Overlay(const Scene* scene, const Match* match, FontAtlas&& rasterisedFont, const OverlayFiles& files = OverlayFiles());
    ~Overlay();

    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;
    Overlay(Overlay&& other) noexcept;
    Overlay& operator=(Overlay&& other) noexcept;

    // From now on the turn's line names the players the computer plays
    // (`players` must outlive the overlay; null: nobody).
    void showComputerPlayers(const TurnInput* players);
    // From now on draw() also shows what `feeds` points to (the pointees
    // must outlive the overlay); the default shows none of it.
    void show(const HudFeeds& newFeeds) { feeds = newFeeds; }

    // Draws this frame's read-out of the match into the current framebuffer.
    void draw();
    // From now on draw() shows the "Sound off" mark while *muted is true;
    // null (the default) never shows it. The flag must outlive the overlay.
    void showSoundOff(const bool* muted) { soundMuted = muted; }
    // From now on draw() shows *text (when not empty) on a panel in the
    // middle: what a network match waits for. The text must outlive the
    // overlay; null (the default) shows none.
    void showNotice(const std::string* text) { notice = text; }
    // From now on draw() shows *menu (when not null) instead of the match's
    // read-out. It must outlive the overlay or be taken back with null.
    void showMenu(const HudMenu* shown) { menu = shown; }
    // From now on the turn line and the result name player k (0 or 1) by
    // titles[k] instead of "Player N" where titles[k] is not empty (a
    // player's name, or "Player 2 (you)"); the same title stands over that
    // tank's marker. Null (the default): "Player N". Must outlive the overlay.
    void showPlayerTitles(const std::vector<std::string>* titles) { playerTitles = titles; }
    // Draws the given read-out into a framebuffer of hud.width x hud.height.
    // Sets its own state (viewport over the framebuffer, no depth test,
    // alpha blending, filled polygons, no face culling or scissor) and restores
    // every one of those, the program, the vertex array, the array buffer and
    // the active texture unit with its 2D texture afterwards.
    void draw(const HudModel& hud);

    // Vertices the last draw drew from its batch (six per rectangle or glyph),
    // not counting the keys card's or the menu's when it was laid over as its
    // picture.
    std::size_t vertexCount() const { return vertices.size() / VertexFloats; }
    // The picture of the keys card or the menu (to see how often it was
    // painted).
    const CachedLayer& cardPicture() const { return cardLayer; }

private:
    static constexpr std::size_t VertexFloats = 8; // x, y, u, v, r, g, b, a

    void layout(const HudModel& hud);
    // Blending, fill, the program with its uniforms, the atlas, the vertex
    // array and buffer, as the batch is drawn.
    void useOwnState(const HudModel& hud) const;
    // Into the bound vertex buffer.
    void upload(const std::vector<float>& batch) const;
    // The batch's vertices from float firstFloat up to endFloat.
    void drawRange(std::size_t firstFloat, std::size_t endFloat) const;

    const Scene* scene = nullptr;
    const Match* match = nullptr;
    const TurnInput* players = nullptr;
    HudFeeds feeds;
    const bool* soundMuted = nullptr;
    const std::string* notice = nullptr;
    const HudMenu* menu = nullptr;
    const std::vector<std::string>* playerTitles = nullptr;
    FontAtlas font;
    std::unique_ptr<ShaderProgram> program;
    TextureName atlasTexture;
    VertexArray vertexArray;
    Buffer vertexBuffer;
    std::vector<float> vertices; // rebuilt every draw, VertexFloats per vertex
    OverlayCardLayout card;      // likewise
    CachedLayer cardLayer;
};
