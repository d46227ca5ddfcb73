/*
 * Builds a HeightField from a bitmap in the source tree's texture directory, one column and row
 * per pixel.
 */
#include "support/CommittedMap.h"

#include "support/TestPaths.h"

#include "gfx/Bitmap.h"
#include "gfx/HeightGrid.h"
#include "gfx/MeshArrays.h"

namespace {
constexpr float Spacing = 0.1f; // the game's grid spacing for both maps
}

HeightField loadCommittedMap(const std::string& name)
{
    Bitmap bitmap;
    readBitmap(sourceDir() + "/texture/" + name, bitmap);
    HeightField field;
    MeshArrays unused;
    generateHeightGrid(bitmap.width, bitmap.height, bitmap.bitsPerPixel, bitmap.pixels, Spacing, field.heights,
                       unused);
    field.columns = static_cast<unsigned>(bitmap.width);
    field.rows = static_cast<unsigned>(bitmap.height);
    // Must be the spacing passed to generateHeightGrid, so that the field's scale matches the grid
    // its heights came from.
    field.scale = Spacing;
    return field;
}
