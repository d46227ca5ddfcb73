#pragma once
#include "game/RulesFrame.h"
#include "gfx/Gl.h"

#include <functional>

class ComputerControl;
class Match;
class Scene;
class World;

// The steps of one frame, in the order Frame::run takes them, by the names a
// RenderProbe sees (Scene::probe); ComputerStep, MatchStep and
// SceneUpdateStep are the rules' steps (RulesFrame).
inline constexpr char ClearStep[] = "clear";                    // colour and depth of the window
inline constexpr char DisplayOptionsStep[] = "display-options"; // the function keys
inline constexpr char EffectsStep[] = "effects";                // the strike effects follow the match's events
inline constexpr char FeedbackStep[] = "feedback";              // shot trails, damage figures, keys card
inline constexpr char SoundStep[] = "sound";                    // what the players hear now
inline constexpr char SceneRenderStep[] = "scene-render";       // the shadow pass, then the lit pass
inline constexpr char OverlayStep[] = "overlay";                // the read-out over the picture
inline constexpr char GlErrorStep[] = "gl-error";               // one pending GL error reported

// The body of the game loop: everything one frame does between reading the
// clock and presenting the picture. The caller keeps the clock, the buffer
// swap, event polling and the tests that end the loop (Escape, the decided
// match). The game, the benchmark and the tests run their frames through it.
//
// One frame with step dt (seconds, passed on unclamped) runs, in this order:
// clear colour and depth; DisplayOptions update (dt); ComputerControl
// update (dt), which sets the keys of the players the computer plays; Match
// update (dt); the strike effects follow the events of that update; the
// feedback follows them and the keys (the ShotTrail with the flying shell,
// the DamageNumbers with dt, the KeysCard); Scene update (dt); GameSounds
// update (dt); Scene render; Overlay draw; then one glGetError: a code other
// than GL_NO_ERROR prints "OpenGL Error: " + glewGetErrorString(code) as one
// flushed line on standard error. Nothing in it throws.
class Frame {
public:
    // Every step over a built world (its scene, match, display options,
    // feedback, sounds and overlay), which must outlive the frame. Needs the
    // GL context current whenever run() is called.
    explicit Frame(World& world);
    // The rules' steps only (RulesFrame::run), over parts that a test built
    // without GL: the ComputerControl update when `computer` is given, the
    // Match update, then the Scene update. No other step runs, so run() needs
    // no context. All must outlive the frame.
    Frame(Scene& scene, Match& match, ComputerControl* computer = nullptr);

    // One frame with step `dt` in seconds. With `draw` false the clear, the
    // scene's render and the overlay are left out (a test plays faster than
    // it looks); every other step still runs. Returns the GL error code the
    // check read (GL_NO_ERROR when none or when the frame has no GL steps).
    GLenum run(double dt, bool draw = true);

    // From now on the match step runs `step` (with the frame's dt) instead of
    // Match::update: a network match's host holds its rules while player 2
    // is away, and the joining side applies what the host sent. Empty: the
    // rules again.
    void replaceMatchStep(std::function<void(double)> step) { rules.replaceMatchStep(std::move(step)); }

private:
    // Runs `work` as the step `name`, marked for the scene's probe.
    template <typename Work> void step(const char* name, Work&& work);

    World* world = nullptr; // null for a rules-only frame
    Scene& scene;
    Match& match;
    RulesFrame rules; // the computer, match and scene steps
};
