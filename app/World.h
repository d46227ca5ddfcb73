#pragma once
#include <memory>
#include <vector>

class Camera;
class DisplayOptions;
class Input;
class Match;
class Mesh;
class Overlay;
class Scene;
class ShaderProgram;
class Sun;
class Tank;
class Terrain;
class Texture;
class WheelTrack;

constexpr const char* WindowTitle = "Brimvolley 27.06.2014";

// Everything the game builds at start-up, and the order it is torn down in.
//
// `build` loads every asset (paths relative to the working directory, under
// "../shader/" and "../texture/") and assembles the scene: sun, camera,
// ground, first tank, second tank, track marks, water. It throws the loaders'
// std::runtime_error on any failure; what was built so far stays in the
// holders and `release` (also run by the destructor) frees it. Needs the GL
// context current; `release` must run while it still is.
struct World {
    World();
    ~World();
    void build(Input* input);
    void release();

    std::unique_ptr<Scene> scene;
    std::unique_ptr<ShaderProgram> shadowProgram;
    std::unique_ptr<ShaderProgram> genericProgram;
    std::unique_ptr<ShaderProgram> particleProgram;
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

    std::unique_ptr<Match> match;
    std::unique_ptr<DisplayOptions> displayOptions;
    std::unique_ptr<Overlay> overlay; // built last, released first
};
