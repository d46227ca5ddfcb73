// The scorch marks' pool and the darkness map painted from it. No GL context.
#include "fx/ScorchPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// 8 x 6 units from (-4, -3), 10 texels per unit.
const GroundArea Area{-4.0f, -3.0f, 8.0f, 6.0f};
// Tied to Area: 8 units * 10 texels and 6 units * 10 texels. The texel counts and distances in the
// tests below rely on that scale.
constexpr unsigned Width = 80;
constexpr unsigned Height = 60;

// The darkness of the texel whose square holds world (x, y).
int darknessAt(const std::vector<std::uint8_t>& texels, float x, float y)
{
    // Row 0 lies at minY and rows follow one another. For (1.01, -0.99), i = floor(50.1) = 50 and
    // j = floor(20.1) = 20, giving index 20 * 80 + 50 = 1650. The point must lie inside Area, as
    // nothing is clamped here.
    const int i = static_cast<int>(std::floor((x - Area.minX) / Area.width * Width));
    const int j = static_cast<int>(std::floor((y - Area.minY) / Area.depth * Height));
    return texels[static_cast<std::size_t>(j) * Width + static_cast<std::size_t>(i)];
}

// Keeps slot order, unsorted, because the tests check which slot a new mark takes.
std::vector<float> xsOf(const ScorchPool& pool)
{
    std::vector<float> xs;
    for (const ScorchMark& m : pool.marks())
        xs.push_back(m.x);
    return xs;
}

TEST(ScorchPool, TheOldestMarkIsReplacedFirst)
{
    struct Case {
        unsigned added;
        std::vector<float> xs; // slot by slot
    };
    // Mark k has x = k and lands in slot k % 3. After seven adds slot 0 has held 0, 3 and 6, so
    // the row reads 6, 4, 5.
    const Case cases[] = {
        {1, {0}},
        {3, {0, 1, 2}},
        {4, {3, 1, 2}},
        {5, {3, 4, 2}},
        {6, {3, 4, 5}},
        {7, {6, 4, 5}},
    };
    for (const Case& c : cases) {
        ScorchPool pool(3);
        for (unsigned k = 0; k < c.added; ++k)
            pool.add(float(k), 0.0f);
        EXPECT_EQ(xsOf(pool), c.xs) << c.added << " added";
        // The revision also rises when a mark replaces another; the number of marks stays at 3
        // then and could not reveal the change.
        EXPECT_EQ(pool.revision(), c.added);
    }
}

TEST(ScorchPool, PointsThatAreNotFiniteLeaveNoMark)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One slot stays free, so a bad point that got in would show up as a second mark.
    ScorchPool pool(2);
    pool.add(1.0f, 1.0f);
    pool.add(nan, 0.0f);
    pool.add(0.0f, inf);
    pool.add(-inf, 0.0f);
    EXPECT_EQ(xsOf(pool), (std::vector<float>{1.0f}));
    EXPECT_EQ(pool.revision(), 1u) << "nothing changed, nothing to repaint";
    ScorchPool none(0);
    none.add(1.0f, 1.0f);
    EXPECT_TRUE(none.marks().empty());
}

TEST(ScorchPool, AMarkIsCharredInsideAndUntouchedBeyondItsRadius)
{
    ScorchPool pool(4);
    pool.add(1.0f, -1.0f);
    std::vector<std::uint8_t> texels;
    pool.paint(Area, Width, Height, texels);
    ASSERT_EQ(texels.size(), std::size_t(Width) * Height);

    const float r = ScorchPool::MarkRadius;
    // The mark's centre sits on a corner between texels; the 0.01 offset picks one of them
    // regardless of rounding.
    EXPECT_EQ(darknessAt(texels, 1.01f, -0.99f), 255);
    EXPECT_EQ(darknessAt(texels, 1.0f + 0.25f * r, -1.0f + 0.05f), 255) << "the core is fully charred";
    for (int k = 0; k < 16; ++k) { // every direction fades out before the radius
        // 0.3927 is about 2 pi / 16, so the 16 samples go once round the mark.
        const float a = 0.3927f * float(k);
        const int mid = darknessAt(texels, 1.0f + 0.5f * r * std::cos(a), -1.0f + 0.5f * r * std::sin(a));
        EXPECT_GT(mid, 30) << "direction " << k;
        EXPECT_LE(darknessAt(texels, 1.0f + 1.2f * r * std::cos(a), -1.0f + 1.2f * r * std::sin(a)), 0)
            << "direction " << k;
    }
    // Count the touched texels: roughly the mark's disc, never more than it.
    int touched = 0;
    for (std::uint8_t t : texels)
        if (t > 0)
            ++touched;
    // 10 x 10 texels per square unit. The upper bound leaves 10% for texels cut by the rim, the
    // lower one room for a fading edge.
    const double disc = 3.14159 * r * r * 100.0; // texels per square unit
    EXPECT_GT(touched, 0.4 * disc);
    EXPECT_LT(touched, 1.1 * disc);
}

TEST(ScorchPool, OverlappingMarksKeepTheDarkerAndAReplacedMarkIsGone)
{
    ScorchPool pool(2);
    pool.add(-2.0f, 0.0f);
    pool.add(-1.6f, 0.0f); // overlaps the first
    std::vector<std::uint8_t> texels;
    pool.paint(Area, Width, Height, texels);
    EXPECT_EQ(darknessAt(texels, -2.0f, 0.0f), 255);
    EXPECT_EQ(darknessAt(texels, -1.6f, 0.0f), 255);
    // 0.35 from the first mark but 0.75 from the second, so this darkness comes from the first
    // alone.
    EXPECT_GT(darknessAt(texels, -2.35f, 0.0f), 100);

    pool.add(2.0f, 2.0f); // replaces the mark at -2
    // Paints into the vector already filled above, so paint has to clear old darkness as well as
    // add new.
    pool.paint(Area, Width, Height, texels);
    EXPECT_EQ(darknessAt(texels, -2.35f, 0.0f), 0) << "the oldest mark's far side is clean again";
    EXPECT_EQ(darknessAt(texels, -1.6f, 0.0f), 255);
    EXPECT_EQ(darknessAt(texels, 2.0f, 2.0f), 255);
}

TEST(ScorchPool, MarksAtOrBeyondTheAreasEdgePaintOnlyInside)
{
    ScorchPool pool(3);
    pool.add(Area.minX, 0.0f);           // half inside
    pool.add(100.0f, 100.0f);            // far outside
    // 0.1 past both edges, which leaves the corner texel sampled below about 0.21 from the centre,
    // within the mark's reach.
    pool.add(Area.minX + Area.width + 0.1f, Area.minY + Area.depth + 0.1f); // just beyond a corner
    std::vector<std::uint8_t> texels;
    pool.paint(Area, Width, Height, texels);
    EXPECT_EQ(darknessAt(texels, Area.minX + 0.05f, 0.0f), 255);
    // 0.05 inside both edges falls in the last column and row, 79 and 59.
    EXPECT_GT(darknessAt(texels, Area.minX + Area.width - 0.05f, Area.minY + Area.depth - 0.05f), 0);
    EXPECT_EQ(darknessAt(texels, 0.0f, 0.0f), 0);
}

} // namespace
