/*
 * Reads the back buffer into memory and measures it by counting pixels. The drawn and sky shares
 * pass their own colour test to one shared loop over a region, while the comparison of two
 * pictures walks both byte arrays in step. Results are fractions, so tests can use the same
 * thresholds at different sizes.
 */
#include "Picture.h"

#include "gfx/Gl.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int Channels = 3;
}

Picture readPicture(int width, int height)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(static_cast<std::size_t>(width) * height * Channels, 0);
    // Rows must be packed without padding to fit the vector: at width 3 a row is 9 bytes, but an
    // alignment of 4 would write rows 12 bytes apart and run past the end. GL's default of 4 is
    // put back afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return picture;
}

namespace {

// Share of the pixels in `region` for which `counts` holds.
template <typename Counts> double shareOf(const Picture& picture, const Region& region, Counts&& counts)
{
    // Edges are truncated to whole pixels and the upper ones are exclusive: a right edge of 0.5 at
    // width 5 gives x1 = 2, so columns 0 and 1 count.
    const int x0 = static_cast<int>(region.left * picture.width);
    const int x1 = static_cast<int>(region.right * picture.width);
    const int y0 = static_cast<int>(region.bottom * picture.height);
    const int y1 = static_cast<int>(region.top * picture.height);
    std::size_t pixels = 0;
    std::size_t counted = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* c = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * Channels];
            ++pixels;
            if (counts(c))
                ++counted;
        }
    return pixels == 0 ? 0.0 : double(counted) / double(pixels);
}

} // namespace

double drawnShare(const Picture& picture, const Region& region)
{
    return shareOf(picture, region, [](const unsigned char* c) { return c[0] != 0 || c[1] != 0 || c[2] != 0; });
}

double skyShare(const Picture& picture, const Region& region)
{
    return shareOf(picture, region, [](const unsigned char* c) { return c[2] > c[0] && c[2] > c[1]; });
}

double differingShare(const Picture& a, const Picture& b, int delta)
{
    const std::size_t pixels = std::min(a.rgb.size(), b.rgb.size()) / Channels;
    // Empty pictures or buffers of different lengths count as wholly different, so a failed read
    // cannot pass as a match.
    if (pixels == 0 || a.rgb.size() != b.rgb.size())
        return 1.0;
    std::size_t differing = 0;
    for (std::size_t p = 0; p < pixels; ++p) {
        int largest = 0;
        for (int k = 0; k < Channels; ++k)
            largest = std::max(largest, std::abs(int(a.rgb[p * Channels + k]) - int(b.rgb[p * Channels + k])));
        // One channel is enough: differences of 3, 9 and 0 count at a delta of 8, but 8, 8 and 8
        // do not.
        if (largest > delta)
            ++differing;
    }
    return double(differing) / double(pixels);
}
