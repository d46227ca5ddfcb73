// The sun's depth pass into the shadow map, read back from the depth texture.
#include "support/RenderWorld.h"

#include "gfx/Gl.h"
#include "support/GlContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int MapSize = 1024;

// Every texel of the shadow map, row by row from world y = -10 upwards.
std::vector<float> readShadowMap(GLuint depthTexture)
{
    std::vector<float> depths(static_cast<std::size_t>(MapSize) * MapSize, -1.0f);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    GLint compareMode = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &compareMode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, compareMode);
    glBindTexture(GL_TEXTURE_2D, 0);
    return depths;
}

// The texel under world (x, y): the map spans [-10, 10] in both.
float depthUnder(const std::vector<float>& depths, float x, float y)
{
    const int column = static_cast<int>((0.5f + x / 20.0f) * MapSize);
    const int row = static_cast<int>((0.5f + y / 20.0f) * MapSize);
    return depths[static_cast<std::size_t>(row) * MapSize + static_cast<std::size_t>(column)];
}

TEST(SunPass, ShadowFramebufferIsCompleteBeforeTheFirstPass)
{
    RenderWorld world;
    GLint previous = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    EXPECT_EQ(previous, 0) << "the constructor leaves framebuffer 0 bound";
    glBindFramebuffer(GL_FRAMEBUFFER, world.sun->framebuffer());
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint drawBuffer = -1;
    GLint readBuffer = -1;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    EXPECT_EQ(drawBuffer, GL_NONE);
    EXPECT_EQ(readBuffer, GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(takeGlError(), static_cast<unsigned>(GL_NO_ERROR));
}

TEST(SunPass, EmptyWorldClearsTheMapToTheFarDepth)
{
    RenderWorld world;
    world.sun->render();
    const std::vector<float> depths = readShadowMap(world.sun->depthTexture());
    std::size_t notFar = 0;
    for (const float d : depths)
        notFar += d != 1.0f;
    EXPECT_EQ(notFar, 0u);
    EXPECT_EQ(takeGlError(), static_cast<unsigned>(GL_NO_ERROR));
}

TEST(SunPass, RaisedQuadShadowsTheGround)
{
    RenderWorld world;
    world.add(quadArrays({-5, -5, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 1}), 0);
    // Drawn into the map although it has no program of its own.
    auto raised = world.add(quadArrays({-1, -1, 2}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}), 0);
    raised->program = nullptr;
    world.input.framebufferWidth = 640; // the window was resized since start-up
    world.input.framebufferHeight = 480;
    glViewport(0, 0, 10, 10);

    testing::internal::CaptureStdout();
    world.sun->render();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "");
    EXPECT_EQ(takeGlError(), static_cast<unsigned>(GL_NO_ERROR));

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    GLint drawFramebuffer = -1;
    GLint readFramebuffer = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    EXPECT_EQ(drawFramebuffer, 0);
    EXPECT_EQ(readFramebuffer, 0);

    const std::vector<float> depths = readShadowMap(world.sun->depthTexture());
    // Depth runs from 0 at world z = 45 to 1 at z = -5.
    EXPECT_NEAR(depthUnder(depths, 0.0f, 0.0f), 0.86f, 1e-4f);
    EXPECT_NEAR(depthUnder(depths, -0.9f, 0.9f), 0.86f, 1e-4f);
    EXPECT_NEAR(depthUnder(depths, 1.2f, 0.0f), 0.9f, 1e-4f);
    EXPECT_NEAR(depthUnder(depths, 3.0f, -4.0f), 0.9f, 1e-4f);
    EXPECT_EQ(depthUnder(depths, 7.0f, 7.0f), 1.0f);
    EXPECT_LT(depthUnder(depths, 0.0f, 0.0f), depthUnder(depths, 1.2f, 0.0f));

    // The next pass starts from a clear map: without the raised quad its texels are ground.
    world.scene.removeAt(world.scene.objectCount() - 1);
    world.sun->render();
    EXPECT_NEAR(depthUnder(readShadowMap(world.sun->depthTexture()), 0.0f, 0.0f), 0.9f, 1e-4f);
    EXPECT_EQ(takeGlError(), static_cast<unsigned>(GL_NO_ERROR));
}

} // namespace
