/*
 * Writes small bitmap files to a temporary folder, loads them as textures and reads the results
 * back through GL. The tests cover which files are refused and that a refusal keeps no texture
 * name, the pixel rows of level zero, and the filters, wrapping and mip levels set on loading. The
 * last test follows one texture name through a move construction and a move assignment to its
 * deletion.
 */
#include "BmpBytes.h"
#include "GlNames.h"

#include "gfx/Bitmap.h"
#include "gfx/Texture.h"
#include "support/GlContext.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

const char* const NotBgr = "Currently only BGR images are supported for textures";

class TextureTest : public testing::Test {
protected:
    void SetUp() override { dir = makeTempDir("brimvolley-texture-"); }
    void TearDown() override
    {
        std::filesystem::remove_all(dir);
        EXPECT_EQ(takeGlError(), 0u);
    }

    std::string file(const std::string& name, const Bytes& bytes)
    {
        const std::string path = dir + "/" + name;
        writeFileBytes(path, bytes);
        return path;
    }

    // Binds the texture for the query and leaves 0 bound afterwards, so whatever was bound before
    // the call is lost.
    static GLint parameter(GLuint texture, GLenum name)
    {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }

    // A level that was never filled reports width 0, which is how the mip-map test would notice
    // levels that were not generated.
    static GLint levelParameter(GLuint texture, GLint level, GLenum name)
    {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }

    std::string dir;
};

TEST_F(TextureTest, OnlyTwentyFourBitFilesBecomeTextures)
{
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    // Rows are padded to a multiple of four bytes: 5 pixels of one byte take 8, while 2 pixels of
    // four bytes fill 8 exactly. The last row is no bitmap at all and must be refused with a
    // different message.
    const Case cases[] = {
        {"8-bit grey", makeBmp(5, 2, 8, patternBlock(8, 5, 2), 1024), NotBgr},
        {"32-bit", makeBmp(2, 2, 32, patternBlock(8, 8, 2)), NotBgr},
        {"not a bitmap", Bytes(60, 'x'), "Invalid file format. Bitmap required!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file("refused.bmp", c.bytes);
        const bool kept = keepsAName(nextTextureName, [&] {
            // The exception is caught inside the lambda, so the lambda returns normally and
            // keepsAName can finish its comparison.
            try {
                Texture texture(path);
                ADD_FAILURE() << "made texture " << texture.id();
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), c.message);
            }
        });
        EXPECT_FALSE(kept) << "a refused file creates no GL texture";
    }
    EXPECT_FALSE(keepsAName(nextTextureName, [&] {
        EXPECT_THROW(Texture(dir + "/missing.bmp"), std::runtime_error);
    }));
}

TEST_F(TextureTest, LevelZeroHoldsTheFileRowsBottomFirst)
{
    // 3 pixels wide: every row carries 3 padding bytes that must not shift the next.
    const Bytes block = patternBlock(12, 9, 2);
    // 3 pixels of 3 bytes make 9, padded to 12. If the constructor kept the alignment of 1 set
    // below, GL would take the second row from byte 9 instead of byte 12.
    const std::string path = file("rgb.bmp", makeBmp(3, 2, 24, block));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1); // as someone else's upload may have left it
    const Texture texture(path);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    ASSERT_NE(texture.id(), 0u);
    ASSERT_TRUE(glIsTexture(texture.id()));
    EXPECT_EQ(levelParameter(texture.id(), 0, GL_TEXTURE_WIDTH), 3);
    EXPECT_EQ(levelParameter(texture.id(), 0, GL_TEXTURE_HEIGHT), 2);

    Bytes readBack(block.size(), 0);
    // Makes GL write rows 12 bytes apart, as in the file, so both buffers can be indexed alike.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, texture.id());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR, GL_UNSIGNED_BYTE, readBack.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // Only the 9 pixel bytes of each row are compared; the 3 padding bytes are not part of the
    // image.
    for (std::size_t row = 0; row < 2; ++row)
        for (std::size_t i = 0; i < 9; ++i)
            EXPECT_EQ(readBack[row * 12 + i], block[row * 12 + i]) << "row " << row << " byte " << i;
}

TEST_F(TextureTest, StartsMipMappedWithLinearFiltersAndRepeatingWrap)
{
    const Texture texture(file("rgb.bmp", makeBmp(4, 4, 24, patternBlock(12, 12, 4))));
    EXPECT_EQ(parameter(texture.id(), GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(parameter(texture.id(), GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(texture.id(), GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(texture.id(), GL_TEXTURE_WRAP_T), GL_REPEAT);
    // From a width of 4 the chain goes to 2 and then 1. The minifying filter reads between levels,
    // so it needs them all.
    EXPECT_EQ(levelParameter(texture.id(), 1, GL_TEXTURE_WIDTH), 2) << "mip-maps generated";
    EXPECT_EQ(levelParameter(texture.id(), 2, GL_TEXTURE_WIDTH), 1);

    GLint bound = -1;
    // Built after the queries above, because those helpers unbind on their own and would hide a
    // binding left by the constructor. `bound` starts at -1 so that only a value GL wrote can pass
    // as 0.
    const Texture other(file("other.bmp", makeBmp(1, 1, 24, patternBlock(4, 3, 1))));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0) << "construction leaves no texture bound";
}

TEST_F(TextureTest, TheOwnerDeletesItsTextureAndMovingHandsItOver)
{
    const std::string path = file("rgb.bmp", makeBmp(1, 1, 24, patternBlock(4, 3, 1)));
    // Kept outside the inner scope so the name can still be checked once all three owners are
    // destroyed. By then `first` and `second` are empty and `third` holds the texture.
    GLuint name = 0;
    {
        Texture first(path);
        name = first.id();
        Texture second(std::move(first));
        EXPECT_EQ(first.id(), 0u);
        EXPECT_EQ(second.id(), name);

        Texture third(path);
        const GLuint replaced = third.id();
        // The target already owns a texture, which has to be deleted here while the name taken
        // over stays alive.
        third = std::move(second);
        EXPECT_EQ(second.id(), 0u);
        EXPECT_EQ(third.id(), name);
        EXPECT_FALSE(glIsTexture(replaced));
        EXPECT_TRUE(glIsTexture(name));
    }
    EXPECT_FALSE(glIsTexture(name));
}

} // namespace
