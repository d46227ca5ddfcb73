#pragma once
#include <cstdint>
#include <vector>

// A rectangle of the world's horizontal plane: x in [minX, minX + width],
// y in [minY, minY + depth], world units.
struct GroundArea {
    float minX = 0.0f;
    float minY = 0.0f;
    float width = 0.0f;
    float depth = 0.0f;
};

// One scorch mark: centre on the ground (world x, y), reach (world units) and
// the number it was added as (0 for the first), which shapes its ragged edge.
struct ScorchMark {
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
    unsigned serial = 0;
};

// The scorch marks left by strikes on the ground, without GL: a bounded pool
// in which the oldest mark is replaced first.
//
// `add` puts a mark of MarkRadius at (x, y) into the next slot: while the
// pool is not full, a new one; after that, the slot of the oldest mark. Marks
// at points that are not finite are not added. `revision` counts the adds
// that changed the pool, so a drawing can tell when to repaint.
//
// `paint` rasterises the marks into a darkness map over `area`: texel (i, j)
// (row j from minY upwards) holds, for its centre, the darkness of the
// darkest mark there, 0 (untouched) to 255 (charred). A mark is darkest over
// its inner third and fades out towards an edge that wanders between about
// 0.75 and 1.0 of its radius; nothing beyond its radius is touched.
class ScorchPool {
public:
    static constexpr float MarkRadius = 0.6f; // world units

    explicit ScorchPool(unsigned capacity);

    void add(float x, float y);
    // Forgets every mark (a new match starts on clean ground); the revision
    // still moves on, so a map painted from the pool repaints.
    void clear();

    unsigned capacity() const { return maxCount; }
    const std::vector<ScorchMark>& marks() const { return slots; }
    // Moves on with every add and clear.
    unsigned revision() const { return changes; }

    // `texels` is resized to width * height; width and height must be > 0.
    void paint(const GroundArea& area, unsigned width, unsigned height, std::vector<std::uint8_t>& texels) const;

private:
    unsigned maxCount;
    unsigned added = 0; // marks added since the last clear; the next slot is added % maxCount
    unsigned changes = 0;
    std::vector<ScorchMark> slots;
};
