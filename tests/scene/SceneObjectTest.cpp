/*
 * Checks how scene objects combine their matrices through the parent link and pass updates down
 * their child lists. The matrix tests use bare objects from plainObject, chain them with addChild
 * and compare worldMatrix, or the point the origin lands on, with a product or position worked out
 * by hand. The update and lifetime tests hang SceneProbe objects into the tree and compare the
 * shared log with the expected lines, so the order of calls counts as much as their number. A
 * probe writes to the log even while it is destroyed, so the log is declared before the probes and
 * outlives them.
 */
#include "SceneProbe.h"

#include "scene/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Allowed error for each component of a position. A quarter turn in float leaves a cosine of about
// 4e-8 instead of 0, so positions that went through a rotation cannot be compared exactly.
constexpr float Tolerance = 1e-6f;
const glm::vec3 ZAxis(0.0f, 0.0f, 1.0f);

std::shared_ptr<SceneObject> plainObject(const glm::mat4& model)
{
    return std::make_shared<SceneObject>(nullptr, nullptr, nullptr, model, 0);
}

glm::mat4 translation(float x, float y, float z) { return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)); }

// Where the object's own origin lands in the world.
glm::vec3 worldOrigin(const SceneObject& object)
{
    // With w = 1 the translation applies, so the product is the matrix's fourth column; w = 0
    // would lose the position.
    return glm::vec3(object.worldMatrix() * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

void expectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], Tolerance) << "component " << i;
}

TEST(SceneObjectWorldMatrix, ATopLevelObjectIsPlacedByItsOwnModel)
{
    const glm::mat4 model = glm::rotate(translation(2.0f, 3.0f, 4.0f), 0.5f, ZAxis);
    auto object = plainObject(model);
    // Compared without a tolerance: having no parent must not bring in any rounding.
    EXPECT_EQ(object->worldMatrix(), model);
}

TEST(SceneObjectWorldMatrix, ParentAndChildCompose)
{
    struct Case {
        const char* name;
        glm::mat4 parent;
        glm::mat4 child;
        glm::vec3 childOrigin;
    };
    // In the second case the child sits at (0, 1, 0) and the parent's quarter turn takes +y to -x,
    // giving (-1, 0, 0). In the third the offset 1.5 is doubled to 3.
    const Case cases[] = {
        {"translations add", translation(1.0f, 0.0f, 0.0f), translation(0.0f, 1.0f, 0.0f), {1.0f, 1.0f, 0.0f}},
        {"the parent's quarter turn about z carries the child's offset",
         glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), ZAxis), translation(0.0f, 1.0f, 0.0f),
         {-1.0f, 0.0f, 0.0f}},
        {"the parent's scale stretches the child's offset", glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)),
         translation(0.0f, 0.0f, 1.5f), {0.0f, 0.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = plainObject(c.parent);
        auto child = plainObject(c.child);
        parent->addChild(child);
        // worldMatrix takes no argument, so the back link set by addChild is what ties the child
        // to this parent.
        EXPECT_EQ(child->parent, parent.get());
        expectNear(worldOrigin(*child), c.childOrigin);
        EXPECT_EQ(parent->worldMatrix(), c.parent) << "a parent is not moved by its children";
    }
}

TEST(SceneObjectWorldMatrix, AThreeLevelChainMultipliesRootFirst)
{
    // Matrices that do not commute, so any other order gives another result.
    const glm::mat4 rootModel = glm::rotate(translation(1.0f, 2.0f, 0.0f), glm::radians(30.0f), ZAxis);
    const glm::mat4 middleModel = glm::scale(translation(0.0f, 0.5f, 0.25f), glm::vec3(1.0f, 2.0f, 3.0f));
    const glm::mat4 leafModel = glm::rotate(translation(0.3f, 0.0f, 0.0f), glm::radians(-50.0f), ZAxis);
    auto root = plainObject(rootModel);
    auto middle = plainObject(middleModel);
    auto leaf = plainObject(leafModel);
    root->addChild(middle);
    middle->addChild(leaf);

    // Exact equality also fixes the grouping: C++ evaluates this as (root * middle) * leaf, and
    // float products grouped the other way can differ in the last bits.
    EXPECT_EQ(leaf->worldMatrix(), rootModel * middleModel * leafModel);
    EXPECT_NE(leaf->worldMatrix(), leafModel * middleModel * rootModel);
    EXPECT_EQ(middle->worldMatrix(), rootModel * middleModel);

    // Nothing is cached: a moved root moves the leaf in the next query.
    root->model = translation(0.0f, 0.0f, 7.0f);
    EXPECT_EQ(leaf->worldMatrix(), root->model * middleModel * leafModel);
}

// Adding a child elsewhere redirects its parent link but leaves it in the first list. The origin
// therefore lands at (0, 5, 1), without the first parent's step of 1 along x.
TEST(SceneObjectWorldMatrix, AChildOfTwoParentsFollowsTheLastOne)
{
    auto first = plainObject(translation(1.0f, 0.0f, 0.0f));
    auto second = plainObject(translation(0.0f, 5.0f, 0.0f));
    auto child = plainObject(translation(0.0f, 0.0f, 1.0f));
    first->addChild(child);
    second->addChild(child);

    ASSERT_EQ(first->children.size(), 1u);
    ASSERT_EQ(second->children.size(), 1u);
    EXPECT_EQ(first->children[0], child);
    EXPECT_EQ(second->children[0], child);
    EXPECT_EQ(child->parent, second.get());
    expectNear(worldOrigin(*child), {0.0f, 5.0f, 1.0f});
}

TEST(SceneObjectUpdate, ForwardsTheSameStepOnceToEachChildInOrder)
{
    Log log;
    auto parent = plainObject(glm::mat4(1.0f));
    parent->update(0.5); // no children: nothing to forward, nothing breaks
    auto a = std::make_shared<SceneProbe>(&log, "a");
    auto b = std::make_shared<SceneProbe>(&log, "b");
    auto c = std::make_shared<SceneProbe>(&log, "c");
    parent->addChild(a);
    parent->addChild(b);
    parent->addChild(c);
    b->addChild(std::make_shared<SceneProbe>(&log, "b1")); // reached through b

    parent->update(0.125);
    // The walk is depth first: b passes the step on before it returns, so b1 is logged ahead of c.
    EXPECT_EQ(log, (Log{"update a 0.125", "update b 0.125", "update b1 0.125", "update c 0.125"}));
}

// Updates follow the child lists and not the parent link, so the first parent still reaches a
// child whose link now points to the second.
TEST(SceneObjectUpdate, AChildInTwoListsIsUpdatedOncePerList)
{
    Log log;
    auto first = plainObject(glm::mat4(1.0f));
    auto second = plainObject(glm::mat4(1.0f));
    auto child = std::make_shared<SceneProbe>(&log, "gun");
    first->addChild(child);
    second->addChild(child);

    first->update(0.25);
    second->update(0.25);
    EXPECT_EQ(log, (Log{"update gun 0.25", "update gun 0.25"}));
}

TEST(SceneObjectLifetime, DestroyingAParentReleasesItsChildren)
{
    Log log;
    std::weak_ptr<SceneProbe> watch;
    {
        // The local child pointer is declared last and goes first, which leaves the parent's list
        // as sole owner. The tank's destructor body logs before its base class releases the
        // children, so "destroy tank" precedes "destroy turret".
        auto parent = std::make_shared<SceneProbe>(&log, "tank");
        auto child = std::make_shared<SceneProbe>(&log, "turret");
        watch = child;
        parent->addChild(child);
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(log, (Log{"destroy tank", "destroy turret"}));
}

} // namespace
