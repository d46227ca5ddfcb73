// The one-name owners (Buffer, VertexArray, Framebuffer, TextureName): each
// makes a name of its kind, hands it over on a move and deletes it exactly
// once, when its last owner goes. Mesa counts a name as an object only once
// it has been bound, so each case binds the name before it asks glIs*.
#include "gfx/Buffer.h"
#include "gfx/Framebuffer.h"
#include "gfx/TextureName.h"
#include "gfx/VertexArray.h"
#include "support/GlContext.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

// Move-only, and moving never throws.
static_assert(!std::is_copy_constructible_v<Buffer> && !std::is_copy_assignable_v<Buffer>);
static_assert(!std::is_copy_constructible_v<VertexArray> && !std::is_copy_assignable_v<VertexArray>);
static_assert(!std::is_copy_constructible_v<Framebuffer> && !std::is_copy_assignable_v<Framebuffer>);
static_assert(!std::is_copy_constructible_v<TextureName> && !std::is_copy_assignable_v<TextureName>);
static_assert(std::is_nothrow_move_constructible_v<Buffer> && std::is_nothrow_move_assignable_v<Buffer>);
static_assert(std::is_nothrow_move_constructible_v<VertexArray> && std::is_nothrow_move_assignable_v<VertexArray>);
static_assert(std::is_nothrow_move_constructible_v<Framebuffer> && std::is_nothrow_move_assignable_v<Framebuffer>);
static_assert(std::is_nothrow_move_constructible_v<TextureName> && std::is_nothrow_move_assignable_v<TextureName>);

namespace {

// Binds `name` to its kind's target and unbinds it again.
using Bind = void (*)(GLuint name);
using IsAlive = GLboolean (*)(GLuint name);

struct Kind {
    const char* name;
    Bind bind;
    IsAlive isAlive;
};

const Kind BufferKind = {"buffer", [](GLuint n) { glBindBuffer(GL_ARRAY_BUFFER, n); glBindBuffer(GL_ARRAY_BUFFER, 0); },
                         [](GLuint n) { return glIsBuffer(n); }};
const Kind VertexArrayKind = {"vertex array", [](GLuint n) { glBindVertexArray(n); glBindVertexArray(0); },
                              [](GLuint n) { return glIsVertexArray(n); }};
const Kind FramebufferKind = {"framebuffer",
                              [](GLuint n) { glBindFramebuffer(GL_FRAMEBUFFER, n); glBindFramebuffer(GL_FRAMEBUFFER, 0); },
                              [](GLuint n) { return glIsFramebuffer(n); }};
const Kind TextureKind = {"texture", [](GLuint n) { glBindTexture(GL_TEXTURE_2D, n); glBindTexture(GL_TEXTURE_2D, 0); },
                          [](GLuint n) { return glIsTexture(n); }};

// A name made by an Owner and bound once: alive from now on in the driver's eyes.
template <typename Owner> GLuint bound(const Owner& owner, const Kind& kind)
{
    kind.bind(owner.id());
    return owner.id();
}

template <typename Owner> void checkOwner(const Kind& kind)
{
    SCOPED_TRACE(kind.name);
    GLuint first = 0;
    {
        Owner owner;
        first = bound(owner, kind);
        ASSERT_NE(first, 0u) << "a name is made";
        EXPECT_EQ(kind.isAlive(first), GL_TRUE);

        Owner second;
        const GLuint secondName = bound(second, kind);
        EXPECT_NE(secondName, first) << "each owner its own name";

        Owner moved(std::move(owner));
        EXPECT_EQ(owner.id(), 0u) << "the source is emptied";
        EXPECT_EQ(moved.id(), first);

        moved = std::move(second);
        EXPECT_EQ(second.id(), 0u);
        EXPECT_EQ(moved.id(), secondName);
        EXPECT_EQ(kind.isAlive(first), GL_FALSE) << "assigning over a name deletes it";
        EXPECT_EQ(kind.isAlive(secondName), GL_TRUE) << "the emptied source deleted nothing";

        first = secondName;
    }
    EXPECT_EQ(kind.isAlive(first), GL_FALSE) << "the last owner deletes its name";
    EXPECT_EQ(takeGlError(), 0u);
}

TEST(GlNameTest, EachOwnerMakesHandsOverAndDeletesItsName)
{
    checkOwner<Buffer>(BufferKind);
    checkOwner<VertexArray>(VertexArrayKind);
    checkOwner<Framebuffer>(FramebufferKind);
    checkOwner<TextureName>(TextureKind);
}

} // namespace
