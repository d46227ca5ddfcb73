#pragma once
// Pieces of scripted matches on flat synthetic maps, for tests that drive a
// GameWorld frame by frame.
#include "support/GameWorld.h"

#include "scene/Keys.h"

#include <set>

// A map of 100 x 60 samples at 0.1: x from -5 to 4.9, y from -3 to 2.9.
constexpr unsigned FlatMapColumns = 100;
constexpr unsigned FlatMapRows = 60;

// Ground and water, flat at the given heights, over the whole map.
inline void flatMap(GameWorld& w, float groundHeight, float waterHeight)
{
    w.setGround(makeFlatTerrain(&w.scene, FlatMapColumns, FlatMapRows, groundHeight));
    w.setWater(makeFlatTerrain(&w.scene, FlatMapColumns, FlatMapRows, waterHeight));
}

// Where the tank's shell leaves the barrel, in the world.
inline glm::vec3 muzzleOf(const Tank& tank) { return glm::vec3(tank.muzzleMatrix()[3]); }

// `frames` frames of `dt` seconds with exactly `keys` held.
struct ScriptStep {
    std::set<int> keys;
    int frames;
    double dt;
};

inline const std::set<int> None = {};
inline const std::set<int> Space = {GLFW_KEY_SPACE};
inline const std::set<int> Enter = {GLFW_KEY_ENTER};
