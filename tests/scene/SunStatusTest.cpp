// The sun's report of an incomplete shadow framebuffer: the status it found,
// with any pending GL error left for the frame loop's "OpenGL Error: " line.
#include "gfx/Gl.h"
#include "gfx/ShaderProgram.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "scene/Sun.h"
#include "support/GlContext.h"
#include "tools/scripted/ScriptedInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// An object that, drawn into the shadow map, does something to the
// framebuffer the sun has bound (and then draws nothing).
class FramebufferSpoiler : public SceneObject {
public:
    explicit FramebufferSpoiler(std::function<void()> spoil)
        : SceneObject(nullptr, nullptr, nullptr, glm::mat4(1.0f), 0)
        , spoil(std::move(spoil))
    {
    }
    void renderDepth(ShaderProgram*) override { spoil(); }

private:
    std::function<void()> spoil;
};

GLuint texture2D(GLenum internalFormat, GLenum format, GLenum type, GLsizei size)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), size, size, 0, format, type, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

} // namespace

TEST(SunStatus, NamesTheStatusFoundAndLeavesTheGlErrorPending)
{
    // Textures the spoilers attach; deleted at the end.
    const GLuint colourOnly = texture2D(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4);
    const GLuint empty = texture2D(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT, 0);
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::string line; // printed by the pass
    };
    const Case cases[] = {
        {"nothing attached any more",
         [] { glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, 0, 0); },
         "Sun: GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT\n"},
        {"a depth attachment without texels",
         [empty] { glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, empty, 0); },
         "Sun: GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT\n"},
        {"a colour texture as the depth attachment",
         [colourOnly] { glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, colourOnly, 0); },
         "Sun: GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT\n"},
        {"complete, an error pending", [] {}, ""},
    };
    ShaderProgram shadow("../shader/shadow.vert", "../shader/shadow.frag");
    ASSERT_EQ(takeGlError(), static_cast<unsigned>(GL_NO_ERROR));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInput input;
        Scene scene;
        scene.input = &input;
        auto sun = std::make_shared<Sun>(&scene, nullptr, &shadow, glm::mat4(1.0f));
        scene.add(sun);
        scene.add(std::make_shared<FramebufferSpoiler>([&c] {
            c.spoil();
            glBindBuffer(0x1234, 0); // not a buffer target: GL_INVALID_ENUM, pending
        }));

        testing::internal::CaptureStdout();
        sun->render();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM)) << "left for the frame loop";
        EXPECT_EQ(takeGlError(), static_cast<unsigned>(GL_NO_ERROR)) << "and nothing else";
    }
    glDeleteTextures(1, &colourOnly);
    glDeleteTextures(1, &empty);
    glUseProgram(0);
}
