#pragma once
#include <cstdint>
#include <memory>
#include <optional>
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
//   "shader-programs"   shadow, generic (twice: with and without the strike
//                       terms, the pair handed to the Scene), particle and
//                       trail programs
//   "sphere-generation" the shell's sphere arrays
//   "sun-texture"       "../texture/Sun.bmp", first in textureList
//   "sphere-upload"     bulletMesh
//   "ground-grid"       the height map read and turned into a grid
//   "ground-upload"     groundMesh and the ground Terrain
//   "water-grid"        the same for the water map
//   "water-texture"     "../texture/water.bmp", second in textureList
//   "water-upload"      waterMesh and the water Terrain
//   "import-gun"        the gun model imported, both guns and their parts
//   "import-turret"     the turret model, both turrets and their parts
//   "import-body"       the body model, both tanks on the ground with their
//                       parts, each gun mounted on its turret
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
//                       choices seeded with `computerSeed` (from the clock
//                       when empty)
//   "scene-links"       the Scene's links and its ordered list
//   "display-options"   the DisplayOptions
//   "overlay"           the Overlay, showing the sounds' "Sound off" mark,
//                       with the damage figures and the keys card it shows
struct World {
    World();
    ~World();
    void build(Input* input, AssemblyObserver* observer = nullptr);
    void release();

    // The name of one of this world's scene objects, as measurements and
    // tests print it: "sun", "camera", "ground", "water", "first-tank",
    // "second-tank", "track-marks", "shot-trails", "sky", "effects", "shell"
    // (the match's shell); "other" for anything else, null included.
    const char* objectName(const SceneObject* object) const;

    std::optional<std::uint64_t> computerSeed; // set before build

    std::unique_ptr<Scene> scene;
    std::unique_ptr<ShaderProgram> shadowProgram;
    std::unique_ptr<ShaderProgram> genericProgram;
    std::unique_ptr<ShaderProgram> calmGenericProgram; // the same without the strike terms
    std::unique_ptr<ShaderProgram> plainGenericProgram; // without the colour texture's lookup
    std::unique_ptr<ShaderProgram> calmPlainGenericProgram; // without either
    std::unique_ptr<ShaderProgram> particleProgram;
    std::unique_ptr<ShaderProgram> trailProgram;
    std::unique_ptr<Mesh> bulletMesh;
    std::unique_ptr<Mesh> groundMesh;
    std::unique_ptr<Mesh> waterMesh;
    std::vector<std::unique_ptr<Texture>> textureList; // sun's, then water's
    std::vector<std::unique_ptr<Mesh>> modelMeshes;    // gun, turret, body meshes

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
    std::unique_ptr<GameSounds> sounds; // listens to the match, the camera and `input` (M is the person's key)
    std::unique_ptr<TurnInput> turnInput; // the scene's input: `input`, or the computer's keys in its turns
    std::unique_ptr<ComputerControl> computer;
    std::unique_ptr<DisplayOptions> displayOptions;
    std::unique_ptr<DamageNumbers> damageNumbers;
    std::unique_ptr<KeysCard> keysCard;
    std::unique_ptr<Overlay> overlay; // built last, released first
};
