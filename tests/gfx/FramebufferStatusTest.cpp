// Names of framebuffer statuses, as the sun's report line prints them.
#include "gfx/FramebufferStatus.h"

#include <gtest/gtest.h>

TEST(FramebufferStatusName, SpellsGlsNamesAndHexForAnythingElse)
{
    struct Case {
        GLenum status;
        const char* name;
    };
    // The hex form has at least four digits: 0 is padded to 0x0000, while the five digits of
    // 0x12345 are kept whole.
    const Case cases[] = {
        {GL_FRAMEBUFFER_COMPLETE, "GL_FRAMEBUFFER_COMPLETE"},
        {GL_FRAMEBUFFER_UNDEFINED, "GL_FRAMEBUFFER_UNDEFINED"},
        {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT"},
        {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT"},
        {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER"},
        {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER, "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER"},
        {GL_FRAMEBUFFER_UNSUPPORTED, "GL_FRAMEBUFFER_UNSUPPORTED"},
        {GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE, "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE"},
        {GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS, "GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS"},
        {0, "0x0000"}, // what a failed check returns
        {GL_INVALID_ENUM, "0x0500"}, // an error code is no status
        {0x12345u, "0x12345"},
    };
    // One loop covers the names and the hex fallback. EXPECT_EQ lets it run on after a mismatch,
    // so a single run reports each wrong row, with the status in hex to match the table's numeric
    // entries.
    for (const Case& c : cases)
        EXPECT_EQ(framebufferStatusName(c.status), c.name) << std::hex << c.status;
}
