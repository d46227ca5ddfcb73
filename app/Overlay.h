#pragma once
#include "app/FontAtlas.h"
#include "gfx/Gl.h"

#include <memory>
#include <string>
#include <vector>

class Match;
class Scene;
class ShaderProgram;
class TurnInput;
struct HudModel;

// The files the overlay reads at start-up, relative to the working directory.
struct OverlayFiles {
    std::string vertexShader = "../shader/overlay.vert";
    std::string fragmentShader = "../shader/overlay.frag";
    std::string font = "../texture/fonts/DejaVuSans-Bold.ttf";
};

// The on-screen read-out drawn over the finished 3D picture: whose turn it
// is, a marker over the active tank, health bars over the tanks and in the
// top-left corner, the charge meter with the range it gives, the turn time
// left, the sinking warning, the winner and a "Sound off" mark in the
// bottom-left corner while the sound is muted (see HudModel). Not a scene
// object.
//
// Everything is laid out in framebuffer pixels scaled with the framebuffer's
// height (ReferenceHeight pixels give scale 1), batched into one vertex buffer
// and drawn with one call from one distance-field font atlas.
//
// The constructor rasterises the font and builds the program, the atlas
// texture, a vertex array and a vertex buffer. It throws readFile's "Could not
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
    ~Overlay();

    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;
    Overlay(Overlay&& other) noexcept;
    Overlay& operator=(Overlay&& other) noexcept;

    // From now on the turn's line names the players the computer plays
    // (`players` must outlive the overlay; null: nobody).
    void showComputerPlayers(const TurnInput* players);

    // Draws this frame's read-out of the match into the current framebuffer.
    void draw();
    // From now on draw() shows the "Sound off" mark while *muted is true;
    // null (the default) never shows it. The flag must outlive the overlay.
    void showSoundOff(const bool* muted) { soundMuted = muted; }
    // Draws the given read-out into a framebuffer of hud.width x hud.height.
    // Sets its own state (viewport over the framebuffer, no depth test,
    // alpha blending, filled polygons, no face culling or scissor) and restores
    // every one of those, the program, the vertex array, the array buffer and
    // the active texture unit with its 2D texture afterwards.
    void draw(const HudModel& hud);

    // Vertices drawn by the last draw (six per rectangle or glyph).
    std::size_t vertexCount() const { return vertices.size() / VertexFloats; }

private:
    static constexpr std::size_t VertexFloats = 8; // x, y, u, v, r, g, b, a

    void layout(const HudModel& hud);
    void release();

    const Scene* scene = nullptr;
    const Match* match = nullptr;
    const TurnInput* players = nullptr;
    const bool* soundMuted = nullptr;
    FontAtlas font;
    std::unique_ptr<ShaderProgram> program;
    GLuint atlasTexture = 0;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    std::vector<float> vertices; // rebuilt every draw, VertexFloats per vertex
};
