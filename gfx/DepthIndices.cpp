/*
 * Maps each index to the first vertex at the same position, using a hash table of vertex numbers.
 * One pass over the vertices fills the table; a second over the indices looks each one up.
 */
#include "gfx/DepthIndices.h"

#include <cstring>

namespace {

constexpr std::uint32_t Empty = 0xFFFFFFFFu;

// Comparing bits, not floats, keeps 0.0 and -0.0 apart and lets a NaN match itself, so each vertex
// finds its own entry.
struct PointBits {
    std::uint32_t x, y, z;
    bool operator==(const PointBits& other) const { return x == other.x && y == other.y && z == other.z; }
};

PointBits bitsOf(const std::vector<float>& positions, std::size_t vertex)
{
    PointBits bits{};
    std::memcpy(&bits, positions.data() + 3 * vertex, sizeof bits);
    return bits;
}

std::size_t hashOf(const PointBits& p)
{
    std::uint64_t h = p.x * 0x9E3779B97F4A7C15ull;
    h ^= (h >> 29) + p.y * 0xBF58476D1CE4E5B9ull;
    h ^= (h >> 31) + p.z * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

} // namespace

std::vector<std::uint32_t> depthIndices(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices)
{
    const std::size_t vertices = positions.size() / 3;
    // Open addressing over a power-of-two table at most half full, holding
    // the first vertex seen at each point.
    std::size_t slots = 16;
    // Ten vertices need 20 slots and get 32; the free slots guarantee that probing ends.
    while (slots < 2 * vertices)
        slots *= 2;
    std::vector<std::uint32_t> table(slots, Empty);
    const auto slotOf = [&](std::size_t vertex) {
        const PointBits bits = bitsOf(positions, vertex);
        std::size_t slot = hashOf(bits) & (slots - 1);
        while (table[slot] != Empty && !(bitsOf(positions, table[slot]) == bits))
            slot = (slot + 1) & (slots - 1);
        return slot;
    };
    for (std::size_t v = 0; v < vertices; ++v) {
        const std::size_t slot = slotOf(v);
        // Vertices come in ascending order, so a slot already taken holds the lowest number.
        if (table[slot] == Empty)
            table[slot] = static_cast<std::uint32_t>(v);
    }
    std::vector<std::uint32_t> result(indices);
    for (std::uint32_t& index : result)
        if (index < vertices)
            index = table[slotOf(index)];
    return result;
}
