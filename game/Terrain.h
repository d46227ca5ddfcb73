#pragma once
#include "scene/SceneObject.h"

#include <vector>

// A height-field surface (the ground or the water) that also answers height
// queries in world coordinates.
//
// Sample (c, r) stands at world x = (c - columns / 2) * scale,
// y = (r - rows / 2) * scale, z = heights[r * columns + c] (the placement of
// generateHeightGrid, so the query matches the drawn surface). The model
// matrix is the identity and is ignored by heightAt.
class Terrain : public SceneObject {
public:
    // Copies `heights` (columns * rows values, row-major) and prepares the
    // object for drawing with `program`.
    Terrain(unsigned columns, unsigned rows, float scale, const std::vector<float>& heights, Scene* scene,
            const Mesh* mesh, ShaderProgram* program, int colorMode);

    // Surface height under world (x, y), interpolated on the cell's triangle
    // (cells are split by the diagonal from (c + 1, r) to (c, r + 1)).
    // +infinity when the point is not over a cell of the grid or is not a
    // number; never reads outside `heights`.
    float heightAt(float x, float y) const;

    unsigned columns = 0; // samples per row, along world x
    unsigned rows = 0;    // rows, along world y
    float scale = 0.0f;   // world distance between neighbouring samples
    std::vector<float> heights;
};
