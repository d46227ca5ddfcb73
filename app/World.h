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
// `build` loads every asset (paths relative to the working directory, under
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
    // marks, damage figures and keys card cleared, the sounds' loops stopped,
    // the camera back at its start view and the computer players planning
    // afresh (who plays which tank stays). Nothing is loaded and no program
    // or window is made: the match, the overlay, the sounds and the inputs
    // keep following the same Match object. Needs the GL context current.
    void newMatch(unsigned firstPlayer);
    // The palette both tanks' tints and health bars use, now and in every
    // new match (green to red until set).
    void setPalette(HealthPalette palette);
    // The seed of the computer players' random choices for the builds from
    // now on; without one they are seeded from the clock.
    void seedComputer(std::uint64_t seed) { computerSeed = seed; }

    // The name of one of this world's scene objects, as measurements and
    // tests print it: "sun", "camera", "ground", "water", "first-tank",
    // "second-tank", "track-marks", "shot-trails", "sky", "effects", "shell"
    // (the match's shell); "other" for anything else, null included.
    const char* objectName(const SceneObject* object) const;

    // What the frame, the game's loop and the tests reach. Each is valid from
    // the build step that makes it (see above) until release(); calling one
    // before that is a fault.
    Scene& scene() const { return *parts.scene; }
    Match& match() const { return *parts.match; }
    Camera& camera() const { return *parts.camera; }
    Sun& sun() const { return *parts.sun; }
    Terrain& ground() const { return *parts.ground; }
    Terrain& water() const { return *parts.water; }
    Tank& firstTank() const { return *parts.firstTank; }
    Tank& secondTank() const { return *parts.secondTank; }
    WheelTrack& wheelTrack() const { return *parts.wheelTrack; }
    ShotTrail& shotTrail() const { return *parts.shotTrail; }
    Sky& sky() const { return *parts.sky; }
    EffectLayer& effects() const { return *parts.effects; }
    GameSounds& sounds() const { return *parts.sounds; }
    TurnInput& turnInput() const { return *parts.turnInput; }
    ComputerControl& computer() const { return *parts.computer; }
    DisplayOptions& displayOptions() const { return *parts.displayOptions; }
    DamageNumbers& damageNumbers() const { return *parts.damageNumbers; }
    KeysCard& keysCard() const { return *parts.keysCard; }
    Overlay& overlay() const { return *parts.overlay; }
    // The lit program (with every term) that the ground, the tanks and the
    // water are drawn with; the scene swaps in its variants per draw.
    ShaderProgram& litProgram() const;
    // The holders filled now, by name ("scene", "shadow program", "lit
    // programs", "particle program", "trail program", "bullet mesh", "ground
    // mesh", "water mesh", "match", "sounds", "turn input", "computer",
    // "display options", "damage numbers", "keys card", "overlay"), then the
    // scene objects made so far by their objectName in build order; and how
    // many textures and model meshes are loaded: what an assembly observer
    // can see of each step.
    std::vector<std::string> filledHolders() const;
    std::size_t textureCount() const { return parts.textureList.size(); }
    std::size_t modelMeshCount() const { return parts.modelMeshes.size(); }

private:
    // parts.firstTank and parts.secondTank, fresh at their start places.
    void makeTanks();

    struct Parts {
        std::unique_ptr<Scene> scene;
        std::unique_ptr<ShaderProgram> shadowProgram;
        std::unique_ptr<LitPrograms> litPrograms; // the lit program and its variants, handed to the Scene
        std::unique_ptr<ShaderProgram> particleProgram;
        std::unique_ptr<ShaderProgram> trailProgram;
        std::unique_ptr<Mesh> bulletMesh;
        std::unique_ptr<Mesh> groundMesh;
        std::unique_ptr<Mesh> waterMesh;
        std::vector<std::unique_ptr<Texture>> textureList; // sun's, then water's
        std::vector<std::unique_ptr<Mesh>> modelMeshes;    // gun, turret, body meshes
        std::vector<const Mesh*> gunMeshes, turretMeshes, hullMeshes; // modelMeshes by part, for new tanks

        std::shared_ptr<Sun> sun;
        std::shared_ptr<Camera> camera;
        std::shared_ptr<Terrain> ground;
        std::shared_ptr<Terrain> water;
        std::shared_ptr<Tank> firstTank;
        std::shared_ptr<Tank> secondTank;
        std::shared_ptr<WheelTrack> wheelTrack;
        std::shared_ptr<ShotTrail> shotTrail;
        std::shared_ptr<Sky> sky;
        std::shared_ptr<EffectLayer> effects;

        std::unique_ptr<Match> match;
        std::unique_ptr<GameSounds> sounds;   // listens to the match, the camera and `input` (M is the person's key)
        std::unique_ptr<TurnInput> turnInput; // the scene's input: `input`, or the computer's keys in its turns
        std::unique_ptr<ComputerControl> computer;
        std::unique_ptr<DisplayOptions> displayOptions;
        std::unique_ptr<DamageNumbers> damageNumbers;
        std::unique_ptr<KeysCard> keysCard;
        std::unique_ptr<Overlay> overlay; // built last, released first

        // Each scene object the world made, with its name, in build order.
        std::vector<std::pair<const SceneObject*, const char*>> names;
    };
    Parts parts;
    std::optional<std::uint64_t> computerSeed;
    HealthPalette palette = HealthPalette::GreenRed;
};
