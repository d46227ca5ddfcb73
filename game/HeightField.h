#pragma once
#include <vector>

// A grid of heights over the world's horizontal plane (z-up), and the height
// query the game rules use. Pure data: needs no GL context.
//
// Sample (c, r) stands at world x = (c - columns / 2) * scale,
// y = (r - rows / 2) * scale, z = heights[r * columns + c] (the placement of
// generateHeightGrid, so the query matches the drawn surface).
struct HeightField {
    // Surface height under world (x, y), on the plane of the cell's triangle
    // (cells are split by the diagonal from (c + 1, r) to (c, r + 1)).
    // +infinity when the point is not over a cell of the grid or is not a
    // number; any grid size is safe (one row or column holds no cell) and
    // nothing outside `heights` is ever read.
    float heightAt(float x, float y) const;

    // Level ground at `height` over at least x and y in [-reach, reach]
    // (reach > 0): a grid of 5 x 5 samples `reach` apart, all at `height`.
    static HeightField level(float height, float reach);

    unsigned columns = 0; // samples per row, along world x
    unsigned rows = 0;    // rows, along world y
    float scale = 0.0f;   // world distance between neighbouring samples
    std::vector<float> heights;
};
