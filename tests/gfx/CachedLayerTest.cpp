// A picture kept by CachedLayer and laid over the framebuffer looks as it
// would painted straight there, is painted again only when it changes, and
// the layer leaves the framebuffer, viewport and clear colour as it found
// them. Needs the shared hidden GL window (800 x 600).
#include "gfx/CachedLayer.h"

#include "gfx/SavedGlState.h"
#include "gfx/ShaderProgram.h"
#include "support/GlContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Width = 800;
constexpr int Height = 600;
constexpr int Floats = 8; // overlay.vert's vertex: x, y, u, v, r, g, b, a

// Paints translucent coloured triangles with the overlay's program (its
// atlas a single full texel, so every pixel takes the vertex colour) in
// pixels from the top left of whatever framebuffer is bound, blended as a
// CachedLayer's painter must.
class Painter {
public:
    Painter()
        : program("../shader/overlay.vert", "../shader/overlay.frag")
    {
        const unsigned char full = 255;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &full);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(1, &buffer);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        for (GLuint k = 0; k < 3; ++k)
            glEnableVertexAttribArray(k);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, Floats * sizeof(float), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, Floats * sizeof(float),
                              reinterpret_cast<const void*>(2 * sizeof(float)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, Floats * sizeof(float),
                              reinterpret_cast<const void*>(4 * sizeof(float)));
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ~Painter()
    {
        glDeleteBuffers(1, &buffer);
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteTextures(1, &texture);
    }

    // `triangles` in pixels from the top left of a target `size` pixels
    // large, moved by `shift`.
    void paint(const std::vector<float>& triangles, glm::ivec2 size, glm::vec2 shift) const
    {
        std::vector<float> moved = triangles;
        for (std::size_t k = 0; k < moved.size(); k += Floats) {
            moved[k] += shift.x;
            moved[k + 1] += shift.y;
        }
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program.id());
        glUniform2f(program.locations().screenSize, float(size.x), float(size.y));
        glUniform1i(program.locations().atlas, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(moved.size() * sizeof(float)), moved.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(moved.size() / Floats));
    }

private:
    ShaderProgram program;
    GLuint texture = 0;
    GLuint vertexArray = 0;
    GLuint buffer = 0;
};

void triangle(std::vector<float>& out, glm::vec2 a, glm::vec2 b, glm::vec2 c, std::array<float, 4> rgba)
{
    for (const glm::vec2 p : {a, b, c})
        out.insert(out.end(), {p.x, p.y, 0.5f, 0.5f, rgba[0], rgba[1], rgba[2], rgba[3]});
}

// A picture 61 x 37 pixels with edges at fractions of a pixel: a dark
// translucent panel, and over it, overlapping, a yellow and a half-clear
// red triangle.
std::vector<float> picture()
{
    std::vector<float> t;
    triangle(t, {0.3f, 0.0f}, {60.7f, 0.0f}, {60.7f, 37.0f}, {0.0f, 0.0f, 0.0f, 0.55f});
    triangle(t, {0.3f, 0.0f}, {60.7f, 37.0f}, {0.3f, 37.0f}, {0.0f, 0.0f, 0.0f, 0.55f});
    triangle(t, {5.25f, 3.5f}, {40.6f, 8.1f}, {12.4f, 33.3f}, {1.0f, 0.85f, 0.2f, 1.0f});
    triangle(t, {20.1f, 2.2f}, {58.9f, 30.6f}, {9.7f, 35.5f}, {1.0f, 0.1f, 0.1f, 0.5f});
    return t;
}

const glm::ivec2 PictureSize(61, 37);

// Opaque stripes under the picture, so that what shows through it differs
// from pixel to pixel.
void stripedBackground()
{
    glViewport(0, 0, Width, Height);
    glClearColor(0.2f, 0.5f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    for (int x = 0; x < Width; x += 6) {
        glScissor(x, 0, 3, Height);
        glClearColor(0.9f, 0.9f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

std::vector<unsigned char> readArea(glm::ivec2 topLeft, glm::ivec2 size)
{
    std::vector<unsigned char> rgb(std::size_t(size.x) * std::size_t(size.y) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(topLeft.x, Height - topLeft.y - size.y, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return rgb;
}

int largestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    int largest = 0;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
        largest = std::max(largest, std::abs(int(a[k]) - int(b[k])));
    return largest;
}

class CachedLayerTest : public ::testing::Test {
protected:
    void SetUp() override { takeGlError(); }
    void TearDown() override { EXPECT_EQ(takeGlError(), 0u); }

    // The picture laid over the stripes with its top left at `at`, through `layer`.
    std::vector<unsigned char> laidOver(CachedLayer& layer, glm::ivec2 at, const std::vector<float>& triangles)
    {
        stripedBackground();
        const SavedGlState saved;
        EXPECT_TRUE(layer.hold(PictureSize, triangles, [&] { painter.paint(triangles, PictureSize, {0, 0}); }));
        layer.draw(at, glm::ivec2(Width, Height));
        saved.restore();
        return readArea(at - glm::ivec2(2), PictureSize + glm::ivec2(4));
    }

    Painter painter;
};

TEST_F(CachedLayerTest, LooksAsThePicturePaintedStraightOntoTheFramebuffer)
{
    CachedLayer layer;
    // Odd and even corners: a picture laid half a pixel off, or turned over,
    // would differ by far more than rounding.
    for (const glm::ivec2 at : {glm::ivec2(101, 57), glm::ivec2(400, 300), glm::ivec2(2, 3)}) {
        stripedBackground();
        {
            const SavedGlState saved;
            painter.paint(picture(), glm::ivec2(Width, Height), glm::vec2(at));
            saved.restore();
        }
        const std::vector<unsigned char> straight = readArea(at - glm::ivec2(2), PictureSize + glm::ivec2(4));
        const std::vector<unsigned char> cached = laidOver(layer, at, picture());
        EXPECT_LE(largestDifference(straight, cached), 2) << at.x << ", " << at.y;
    }
    EXPECT_EQ(layer.paints(), 1u) << "one picture, laid over three times";
}

TEST_F(CachedLayerTest, PaintsAgainOnlyWhenTheKeyOrTheSizeChanges)
{
    CachedLayer layer;
    int painted = 0;
    const auto hold = [&](glm::ivec2 size, const std::vector<float>& key) {
        return layer.hold(size, key, [&] { ++painted; });
    };
    EXPECT_TRUE(hold({10, 10}, {1.0f, 2.0f}));
    EXPECT_TRUE(hold({10, 10}, {1.0f, 2.0f}));
    EXPECT_EQ(painted, 1);
    EXPECT_TRUE(hold({10, 10}, {1.0f, 2.5f}));
    EXPECT_TRUE(hold({10, 11}, {1.0f, 2.5f}));
    EXPECT_TRUE(hold({10, 11}, {}));
    EXPECT_EQ(painted, 4);
    EXPECT_EQ(layer.paints(), 4u);
    EXPECT_FALSE(hold({0, 11}, {})) << "nothing to hold";
    EXPECT_EQ(painted, 4);

    // A changed picture shows: the same key with a new yellow triangle is
    // not painted, a new key is.
    std::vector<float> yellow = picture();
    const std::vector<unsigned char> before = laidOver(layer, {300, 200}, picture());
    triangle(yellow, {30.0f, 18.0f}, {50.0f, 18.0f}, {40.0f, 30.0f}, {1.0f, 0.85f, 0.2f, 1.0f});
    stripedBackground();
    {
        const SavedGlState saved;
        layer.hold(PictureSize, picture(), [&] { painter.paint(yellow, PictureSize, {0, 0}); });
        layer.draw({300, 200}, {Width, Height});
        saved.restore();
    }
    EXPECT_EQ(readArea({298, 198}, PictureSize + glm::ivec2(4)), before);
    EXPECT_GT(largestDifference(laidOver(layer, {300, 200}, yellow), before), 100);
}

TEST_F(CachedLayerTest, LeavesTheFramebufferViewportAndClearColourAsItFoundThem)
{
    CachedLayer layer;
    GLuint other = 0;
    glGenFramebuffers(1, &other);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, other);
    glViewport(3, 4, 50, 60);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    GLint framebufferDuringPaint = -1;
    GLint viewportDuringPaint[4] = {};
    layer.hold({20, 30}, {}, [&] {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebufferDuringPaint);
        glGetIntegerv(GL_VIEWPORT, viewportDuringPaint);
    });
    EXPECT_NE(framebufferDuringPaint, GLint(other));
    EXPECT_NE(framebufferDuringPaint, 0);
    EXPECT_EQ(viewportDuringPaint[2], 20);
    EXPECT_EQ(viewportDuringPaint[3], 30);

    GLint framebuffer = 0;
    GLint viewport[4] = {};
    GLfloat clear[4] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(framebuffer, GLint(other));
    EXPECT_EQ(viewport[0], 3);
    EXPECT_EQ(viewport[3], 60);
    EXPECT_FLOAT_EQ(clear[2], 0.75f);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &other);
    glViewport(0, 0, Width, Height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(CachedLayerTest, MovingHandsThePictureOverAndLeavesTheSourceEmpty)
{
    CachedLayer layer;
    const std::vector<unsigned char> expected = laidOver(layer, {200, 100}, picture());
    const GLuint texture = layer.textureId();
    CachedLayer moved(std::move(layer));
    EXPECT_EQ(layer.textureId(), 0u);
    EXPECT_EQ(moved.textureId(), texture);
    EXPECT_EQ(laidOver(moved, {200, 100}, picture()), expected);
    EXPECT_EQ(moved.paints(), 1u) << "the picture came along";

    stripedBackground();
    const std::vector<unsigned char> stripes = readArea({198, 98}, PictureSize + glm::ivec2(4));
    const SavedGlState saved;
    EXPECT_FALSE(layer.hold(PictureSize, picture(), [] { ADD_FAILURE() << "an emptied layer paints nothing"; }));
    layer.draw({200, 100}, {Width, Height});
    saved.restore();
    EXPECT_EQ(readArea({198, 98}, PictureSize + glm::ivec2(4)), stripes);

    CachedLayer assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.textureId(), texture);
    EXPECT_EQ(moved.textureId(), 0u);
}

} // namespace
