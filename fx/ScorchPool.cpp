#include "fx/ScorchPool.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float CoreShare = 0.33f; // of the radius: fully charred inside this
constexpr float EdgeShare = 0.75f; // the ragged edge reaches at least this share of the radius

// Darkness 0 to 1 of `mark` at offset (dx, dy) from its centre.
float darkness(const ScorchMark& mark, float dx, float dy)
{
    const float r = std::sqrt(dx * dx + dy * dy);
    if (!(r < mark.radius))
        return 0.0f;
    // The edge wanders with the direction, differently for every mark.
    const float angle = std::atan2(dy, dx);
    const float phase = 2.39996f * static_cast<float>(mark.serial); // the golden angle
    const float wobble = 0.5f + 0.3f * std::sin(5.0f * angle + phase) + 0.2f * std::sin(9.0f * angle - 2.0f * phase);
    const float edge = mark.radius * (EdgeShare + (1.0f - EdgeShare) * wobble);
    const float core = CoreShare * mark.radius;
    if (r <= core)
        return 1.0f;
    const float t = std::clamp((edge - r) / (edge - core), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

ScorchPool::ScorchPool(unsigned capacity)
    : maxCount(capacity)
{
    slots.reserve(capacity);
}

void ScorchPool::clear()
{
    slots.clear();
    added = 0;
    ++changes;
}

void ScorchPool::add(float x, float y)
{
    if (maxCount == 0 || !std::isfinite(x) || !std::isfinite(y))
        return;
    const ScorchMark mark{x, y, MarkRadius, added};
    if (slots.size() < maxCount)
        slots.push_back(mark);
    else
        slots[added % maxCount] = mark;
    ++added;
    ++changes;
}

void ScorchPool::paint(const GroundArea& area, unsigned width, unsigned height, std::vector<std::uint8_t>& texels) const
{
    texels.assign(static_cast<std::size_t>(width) * height, 0);
    const float texelX = area.width / static_cast<float>(width);
    const float texelY = area.depth / static_cast<float>(height);
    for (const ScorchMark& mark : slots) {
        // Only the texels whose centres can lie within the mark's radius
        // (clamped as floats first: a far-away mark touches none).
        const auto first = [](float low, float texel, unsigned count) {
            return int(std::clamp(std::floor(low / texel - 0.5f), 0.0f, float(count)));
        };
        const auto last = [](float high, float texel, unsigned count) {
            return int(std::clamp(std::ceil(high / texel - 0.5f), -1.0f, float(count) - 1.0f));
        };
        const int i0 = first(mark.x - mark.radius - area.minX, texelX, width);
        const int i1 = last(mark.x + mark.radius - area.minX, texelX, width);
        const int j0 = first(mark.y - mark.radius - area.minY, texelY, height);
        const int j1 = last(mark.y + mark.radius - area.minY, texelY, height);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const float cx = area.minX + (static_cast<float>(i) + 0.5f) * texelX;
                const float cy = area.minY + (static_cast<float>(j) + 0.5f) * texelY;
                const auto value = static_cast<std::uint8_t>(std::lround(255.0f * darkness(mark, cx - mark.x, cy - mark.y)));
                std::uint8_t& texel = texels[static_cast<std::size_t>(j) * width + static_cast<std::size_t>(i)];
                texel = std::max(texel, value);
            }
    }
}
