// What a program's uniforms hold after values go through UniformValues, and
// which of those values reached GL. Needs the shared hidden GL window.
#include "gfx/ShaderProgram.h"
#include "gfx/UniformValues.h"
#include "support/GlContext.h"

#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The lit program: an int, a vec3, a vec4 and matrices among its uniforms.
std::unique_ptr<ShaderProgram> litProgram()
{
    return std::make_unique<ShaderProgram>("../shader/generic.vert", "../shader/generic.frag");
}

// glGetUniformfv writes as many floats as the uniform has, up to 16 for a mat4, and takes no
// buffer size. The vector therefore starts at 16 and is cut to `count` only after the read. GL
// converts an int uniform to float here, so one int fills one element and all cases compare alike.
std::vector<float> heldFloats(GLuint program, GLint location, std::size_t count)
{
    std::vector<float> values(16, 0.0f);
    glGetUniformfv(program, location, values.data());
    values.resize(count);
    return values;
}

// One uniform of the lit program: how to set a value through UniformValues
// (value k of a few different ones) and what GL should then hold.
struct UniformCase {
    std::string name;
    // A function rather than a number, because a location is known only once a program is linked,
    // while the table is built without one.
    std::function<GLint(const ProgramLocations&)> location;
    // This and `expected` must build the same value from the same k, and k = 0 and k = 1 must give
    // different values, or the resend checks mean nothing.
    std::function<void(UniformValues&, GLint, int)> set;
    std::function<std::vector<float>(int)> expected;
};

std::vector<float> floats(const float* p, std::size_t n) { return std::vector<float>(p, p + n); }

const std::vector<UniformCase>& cases()
{
    // No value is all zeros: colorMode goes 1, 2 and the diagonal of V goes 2, 3. GL starts a
    // uniform without an initializer at zero, so a value that was never sent can't pass the
    // read-back by chance.
    static const std::vector<UniformCase> table = {
        {"int colorMode", [](const ProgramLocations& at) { return at.colorMode; },
         [](UniformValues& u, GLint at, int k) { u.set(at, GLint(k + 1)); },
         [](int k) { return std::vector<float>{float(k + 1)}; }},
        {"vec3 lightPosition", [](const ProgramLocations& at) { return at.lightPosition; },
         [](UniformValues& u, GLint at, int k) { u.set(at, glm::vec3(float(k), 2.0f, -1.5f)); },
         [](int k) { const glm::vec3 v(float(k), 2.0f, -1.5f); return floats(glm::value_ptr(v), 3); }},
        {"vec4 lightColor", [](const ProgramLocations& at) { return at.lightColor; },
         [](UniformValues& u, GLint at, int k) { u.set(at, glm::vec4(0.25f, float(k), 0.5f, 1.0f)); },
         [](int k) { const glm::vec4 v(0.25f, float(k), 0.5f, 1.0f); return floats(glm::value_ptr(v), 4); }},
        {"mat4 V", [](const ProgramLocations& at) { return at.V; },
         [](UniformValues& u, GLint at, int k) { u.set(at, glm::mat4(float(k + 2))); },
         [](int k) { const glm::mat4 m(float(k + 2)); return floats(glm::value_ptr(m), 16); }},
    };
    return table;
}

} // namespace

TEST(UniformValues, SendsAValueOnlyWhenTheProgramDoesNotHoldItYet)
{
    const auto program = litProgram();
    // glUniform* calls write to the program in use, so it is bound before any value is set.
    glUseProgram(program->id());
    for (const UniformCase& c : cases()) {
        SCOPED_TRACE(c.name);
        const GLint at = c.location(program->locations());
        // GL gives -1 for a uniform the linker dropped. Nothing would be sent there and the
        // read-back would be a GL error, so the test stops here.
        ASSERT_GE(at, 0) << "the lit program uses it";
        const std::size_t size = c.expected(0).size();
        UniformValues& values = program->uniformValues();
        // The cases share one program and so one counter. Each adds four sends, so they start from
        // 0, 4, 8 and 12.
        const std::size_t before = values.sentCount();

        c.set(values, at, 0);
        EXPECT_EQ(values.sentCount(), before + 1) << "the first value goes out";
        EXPECT_EQ(heldFloats(program->id(), at, size), c.expected(0));
        c.set(values, at, 0);
        EXPECT_EQ(values.sentCount(), before + 1) << "the program holds it already";

        c.set(values, at, 1);
        EXPECT_EQ(values.sentCount(), before + 2) << "a new value goes out";
        EXPECT_EQ(heldFloats(program->id(), at, size), c.expected(1));
        // Value 0 was sent before, but value 1 has replaced it in GL. What counts is the last
        // value at the location, not whether a value was ever sent.
        c.set(values, at, 0);
        EXPECT_EQ(values.sentCount(), before + 3) << "so does the earlier one again";
        EXPECT_EQ(heldFloats(program->id(), at, size), c.expected(0));

        // Drops what is remembered but not the count, which goes on from before + 3.
        values.forget();
        c.set(values, at, 0);
        EXPECT_EQ(values.sentCount(), before + 4) << "after forget, even a held value goes out";
    }
    // GL keeps an error flag until it is read, so this one check covers all the calls in the loop.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glUseProgram(0);
}

TEST(UniformValues, EachProgramKeepsItsOwnValues)
{
    const auto first = litProgram();
    const auto second = litProgram();
    const GLint at = first->locations().V;
    // Equal locations are what make the test bite: values remembered by location alone, across
    // programs, would wrongly skip the second set.
    ASSERT_EQ(at, second->locations().V);
    const glm::mat4 view(3.0f);

    glUseProgram(first->id());
    first->uniformValues().set(at, view);
    glUseProgram(second->id());
    second->uniformValues().set(at, view);
    EXPECT_EQ(second->uniformValues().sentCount(), 1u) << "the second program did not hold it";
    EXPECT_EQ(heldFloats(second->id(), at, 16), floats(glm::value_ptr(view), 16));
    glUseProgram(0);
}

// Calls `set` once for each value type, since each overload has to turn -1 away before it counts a
// send. GL itself ignores location -1 without an error, so the count is what shows it.
TEST(UniformValues, LocationMinusOneSendsNothing)
{
    const auto program = litProgram();
    glUseProgram(program->id());
    UniformValues& values = program->uniformValues();
    values.set(-1, GLint(4));
    values.set(-1, glm::vec3(1.0f));
    values.set(-1, glm::vec4(1.0f));
    values.set(-1, glm::mat4(1.0f));
    EXPECT_EQ(values.sentCount(), 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glUseProgram(0);
}

TEST(UniformValues, AMovedProgramTakesItsValuesAlong)
{
    auto source = litProgram();
    const GLint at = source->locations().colorMode;
    glUseProgram(source->id());
    source->uniformValues().set(at, GLint(3));
    // The count moves along with the values: it is 1 from the set above, and setting 3 again adds
    // nothing. The source is still asked for its count below, so it must stay usable after the
    // move.
    ShaderProgram moved(std::move(*source));
    moved.uniformValues().set(at, GLint(3));
    EXPECT_EQ(moved.uniformValues().sentCount(), 1u) << "the moved program holds 3 already";
    EXPECT_EQ(source->uniformValues().sentCount(), 0u) << "the emptied source keeps none";
    glUseProgram(0);
}
