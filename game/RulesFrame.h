#pragma once
#include <functional>

class ComputerControl;
class Match;
class Scene;

// The names a RenderProbe sees (Scene::probe) for the rules' steps of a frame.
inline constexpr char ComputerStep[] = "computer";        // its switch keys, its players' keys
inline constexpr char MatchStep[] = "match";              // the rules: turns, shots, strikes
inline constexpr char SceneUpdateStep[] = "scene-update"; // every object, in list order

// The rules' steps of one frame: the computer thinks, the match plays on,
// the scene's objects move. The game's Frame takes them in its loop body
// (with its drawing, effects and sounds between and around them); run()
// takes them alone, in that order, for a world built without GL. No step
// needs a GL context and none throws.
class RulesFrame {
public:
    // The steps over `scene` and `match`, and the ComputerControl update
    // when `computer` is given. All must outlive the frame.
    RulesFrame(Scene& scene, Match& match, ComputerControl* computer = nullptr);

    // One rules-only frame of `dt` seconds: think, playRules, moveScene.
    void run(double dt);

    // ComputerControl update (dt), which sets the keys of the players the
    // computer plays; nothing without a computer.
    void think(double dt);
    // Match update (dt), or the step replaceMatchStep gave.
    void playRules(double dt);
    // Scene update (dt).
    void moveScene(double dt);

    // From now on the match step runs `step` (with the frame's dt) instead of
    // Match::update: a network match's host holds its rules while player 2
    // is away, and the joining side applies what the host sent. Empty: the
    // rules again.
    void replaceMatchStep(std::function<void(double)> step) { matchStep = std::move(step); }

private:
    Scene& scene;
    Match& match;
    ComputerControl* computer = nullptr;
    std::function<void(double)> matchStep;
};
