#include "game/HeightField.h"

#include <cmath>
#include <cstdint>
#include <limits>

float HeightField::heightAt(float x, float y) const
{
    constexpr float Off = std::numeric_limits<float>::infinity();
    const float X = x / scale + static_cast<float>(columns) * 0.5f;
    const float Y = y / scale + static_cast<float>(rows) * 0.5f;
    if (std::isnan(X) || std::isnan(Y))
        return Off;
    const float cf = std::floor(X);
    const float rf = std::floor(Y);
    // Signed bounds, so that grids of one row or column hold no cell; compared
    // in double, which holds every float and every 32-bit size exactly.
    const std::int64_t lastCellColumn = std::int64_t(columns) - 2;
    const std::int64_t lastCellRow = std::int64_t(rows) - 2;
    if (!(cf >= 0.0f) || !(rf >= 0.0f) || double(cf) > double(lastCellColumn) || double(rf) > double(lastCellRow))
        return Off;
    const std::size_t c = static_cast<std::size_t>(cf);
    const std::size_t r = static_cast<std::size_t>(rf);
    const std::size_t i = r * columns + c;
    if (i + columns + 1 >= heights.size())
        return Off; // a grid shorter than its size says

    const float h00 = heights[i];
    const float h10 = heights[i + 1];
    const float h01 = heights[i + columns];
    const float h11 = heights[i + columns + 1];
    const float fx = X - cf;
    const float fy = Y - rf;
    if (fy < 1.0f - fx) {
        const float dx = fx * (h10 - h00);
        const float dy = fy * (h01 - h00);
        return static_cast<float>(double(h00) + double(dx) + double(dy));
    }
    const float dx = (1.0f - fx) * (h01 - h11);
    const float dy = (1.0f - fy) * (h10 - h11);
    return static_cast<float>(double(h11) + double(dx) + double(dy));
}

HeightField HeightField::level(float height, float reach)
{
    // Samples at (c - 2.5) * reach for c = 0 ... 4: cells from -2.5 reach to 1.5 reach.
    constexpr unsigned Samples = 5;
    HeightField field;
    field.columns = Samples;
    field.rows = Samples;
    field.scale = reach;
    field.heights.assign(Samples * Samples, height);
    return field;
}
