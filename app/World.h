#pragma once
#include "game/HealthPalette.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class AssemblyObserver;
class Camera;
class ComputerControl;
class DamageNumbers;
class DisplayOptions;
class EffectLayer;
class GameSounds;
class Input;
class KeysCard;
class LitPrograms;
class Match;
class Mesh;
class Overlay;
class Scene;
class SceneObject;
class ShaderProgram;
class ShotTrail;
class Sky;
class Sun;
class Tank;
class Terrain;
class Texture;
class TurnInput;
class WheelTrack;

constexpr const char* WindowTitle = "Brimvolley 27.06.2014";

// Everything the game builds at start-up, and the order it is torn down in.
// This is the one place the world is assembled: the game, the benchmark and
// the tests all build it here.
//
// `build` (on a built world, after releasing it) loads every asset (paths relative to the working directory, under
// "../shader/", "../texture/" and "../sound/") and assembles the scene: sun,
// camera, ground, first tank, second tank, track marks, water, sky, strike
// effects, shot trails; and the sounds. It throws the loaders'
// std::runtime_error on any failure (a sound file too); without an audio
// device it does not fail: the sounds play silently and say so in one line on
// standard error. What was built so far stays in the holders and `release`
// (also run by the destructor) frees it, the sounds (their voices, then their
// buffers, then the audio device) before what they listen to. `input` must
// outlive the world; a null one throws std::invalid_argument before anything
// is built. Needs the GL context current; `release` must run while it still
// is.
//
// The assembly runs as these named steps, in this order, each reported to
// `observer` when one is given:
//   "scene"             the empty Scene
//   "shader-programs"   shadow program, the lit programs (handed to the
//                       Scene), particle and trail programs
//   "sphere-generation" the shell's sphere arrays
//   "sun-texture"       "../texture/Sun.bmp", first in textureList
//   "sphere-upload"     bulletMesh
//   "ground-grid"       the height map read and turned into a grid
//   "ground-upload"     groundMesh and the ground Terrain
//   "water-grid"        the same for the water map
//   "water-texture"     "../texture/water.bmp", second in textureList
//   "water-upload"      waterMesh and the water Terrain
//   "import-gun"        the gun model imported
//   "import-turret"     the turret model
//   "import-body"       the body model, both tanks assembled on the ground
//                       (assembleTank)
//   "camera"            the Camera on `input`
//   "shadow-map"        the Sun with its shadow map
//   "track-mark-pool"   the WheelTrack emitter
//   "shot-trails"       the ShotTrail of both players
//   "sky"               the Sky with its program
//   "strike-effects"    the EffectLayer over the ground and the water: its
//                       program, sprite batch and scorch map
//   "match"             the Match over both tanks, the first one active
//   "sounds"            the GameSounds: every file of "../sound/" read, the
//                       audio device opened with a voice per sound
//   "computer-players"  the TurnInput over `input` that the Scene reads, and
//                       the ComputerControl that plays through it, its random
//                       choices seeded as seedComputer says
//   "scene-links"       the Scene's links and its ordered list
//   "display-options"   the DisplayOptions
//   "overlay"           the Overlay, showing the sounds' "Sound off" mark,
//                       with the damage figures and the keys card it shows
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void build(Input* input, AssemblyObserver* observer = nullptr);
    void release();
    // A new match on the built world, `firstPlayer` (0 or 1) to start: two
    // fresh tanks at the start places in the scene's list where the old ones
    // stood, the match's turn, timer, shell (taken out of the scene) and
    // result reset, the track marks, shot trails, strike effects, scorch
    // marks and damage figures cleared, the keys card up again (its lines
    // kept), the sounds' loops stopped, the camera back at its start view and
    // the computer players planning afresh (who plays which tank stays). Nothing is loaded and no program
    // or window is made: the match, the overlay, the sounds and the inputs
    // keep following the same Match object. Needs the GL context current.
    void newMatch(unsigned firstPlayer);
    // The palette both tanks' tints and health bars use, now and in every
    // new match (green to red until set).
    void setPalette(HealthPalette palette);
    // The seed of the computer players' random choices for the builds from
    // now on; without one each build seeds them from the clock.
    // computer().seed() tells the seed a build used.
    void seedComputer(std::uint64_t seed) { computerSeed = seed; }

    // The name of one of this world's scene objects, as measurements and
    // tests print it: "sun", "camera", "ground", "water", "first-tank",
    // "second-tank", "track-marks", "shot-trails", "sky", "effects", "shell"
    // (the match's shell); "other" for anything else, null included.
    const char* objectName(const SceneObject* object) const;

    // What the frame, the game's loop and the tests reach. Each is valid from
    // the build step that makes it (see above) until release(); calling one
    // before that is a fault. A const world gives its parts to read only.
    Scene& scene();
    const Scene& scene() const;
    Match& match();
    const Match& match() const;
    Camera& camera();
    const Camera& camera() const;
    Sun& sun();
    const Sun& sun() const;
    Terrain& ground();
    const Terrain& ground() const;
    Terrain& water();
    const Terrain& water() const;
    Tank& firstTank();
    const Tank& firstTank() const;
    Tank& secondTank();
    const Tank& secondTank() const;
    WheelTrack& wheelTrack();
    const WheelTrack& wheelTrack() const;
    ShotTrail& shotTrail();
    const ShotTrail& shotTrail() const;
    Sky& sky();
    const Sky& sky() const;
    EffectLayer& effects();
    const EffectLayer& effects() const;
    GameSounds& sounds();
    const GameSounds& sounds() const;
    TurnInput& turnInput();
    const TurnInput& turnInput() const;
    ComputerControl& computer();
    const ComputerControl& computer() const;
    DisplayOptions& displayOptions();
    const DisplayOptions& displayOptions() const;
    DamageNumbers& damageNumbers();
    const DamageNumbers& damageNumbers() const;
    KeysCard& keysCard();
    const KeysCard& keysCard() const;
    Overlay& overlay();
    const Overlay& overlay() const;
    // The lit program (with every term) that the ground, the tanks and the
    // water are drawn with; the scene swaps in its variants per draw.
    ShaderProgram& litProgram();
    const ShaderProgram& litProgram() const;
    // The holders filled now, by name, in the order World.cpp declares them
    // ("display options", "turn input", "scene", "match", "shadow program",
    // "lit programs", "particle program", "trail program", "water mesh",
    // "ground mesh", "bullet mesh", the scene objects by their objectName,
    // "sounds", "computer", "damage numbers", "keys card", "overlay"); and
    // how many textures and model meshes are loaded: what an assembly
    // observer can see of each step. All empty before build and after
    // release.
    std::vector<std::string> filledHolders() const;
    std::size_t textureCount() const;
    std::size_t modelMeshCount() const;

private:
    // parts->firstTank and parts->secondTank, fresh at their start places.
    void makeTanks();

    // Everything build makes, each part in a named holder (see World.cpp).
    struct Parts;
    std::unique_ptr<Parts> parts; // null before build and after release
    std::optional<std::uint64_t> computerSeed;
    HealthPalette palette = HealthPalette::GreenRed;
};
