#pragma once
#include "game/HeightField.h"
#include "scene/SceneObject.h"

#include <vector>

// A height-field surface in the scene (the ground or the water): drawn like
// any scene object and asked for heights through HeightField::heightAt,
// which works in world coordinates and ignores the (identity) model matrix.
class Terrain : public SceneObject, public HeightField {
public:
    // Copies `heights` (columns * rows values, row-major) and prepares the
    // object for drawing with `program`.
    Terrain(unsigned columns, unsigned rows, float scale, const std::vector<float>& heights, Scene* scene,
            const Mesh* mesh, ShaderProgram* program, int colorMode);
};
