#pragma once

struct MeshArrays;

// Fills `out` (cleared first) with a unit sphere around the origin: a
// latitude-longitude grid of 200 x 200 cells, six unshared vertices per cell
// (240,000 vertices, indices 0, 1, 2, ... counting up). The y axis is the
// polar axis; longitude 0 points along +z and grows towards +x. Normals are
// the unit outward directions (the normalized positions); uvs run u 0..1
// around the axis and v -0.5..0.5 from the bottom pole to the top.
void generateSphere(MeshArrays& out);
