/*
 * Checks the order in which a scene visits and releases its objects, and how the camera link
 * relates to the object list. Probes and probe cameras append to one log in the fixture, and the
 * tests compare the whole log, so a missing, doubled or misplaced visit shows up. The log is a
 * fixture member and therefore outlives the scenes and objects local to a test body. Weak pointers
 * watch objects without adding to their reference count.
 */
#include "SceneProbe.h"

#include "scene/Camera.h"
#include "scene/Scene.h"
#include "tools/scripted/ScriptedInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A camera that only records its visits: the scene must treat it like any
// other entry of its list, however it is also linked as the camera.
class ProbeCamera : public Camera {
public:
    ProbeCamera(Input* input, Log* log)
        : Camera(input)
        , log(log)
    {
    }
    ~ProbeCamera() override { log->push_back("destroy camera"); }
    // Does not call the base version and leaves out the time step, so the expected line is plain
    // "update camera".
    void update(double) override { log->push_back("update camera"); }
    void render() override { log->push_back("render camera"); }
    Log* log;
};

class SceneTest : public testing::Test {
protected:
    std::shared_ptr<SceneProbe> probe(const std::string& name) { return std::make_shared<SceneProbe>(&log, name); }

    Log log;
    ScriptedInput input;
};

TEST_F(SceneTest, UpdateAndRenderVisitEveryObjectFirstToLast)
{
    Scene scene;
    scene.update(0.5); // an empty scene visits nothing
    scene.render();
    EXPECT_TRUE(log.empty());

    for (const char* name : {"a", "b", "c"})
        scene.add(probe(name));
    scene.update(0.25);
    scene.render();
    EXPECT_EQ(log, (Log{"update a 0.25", "update b 0.25", "update c 0.25", "render a", "render b", "render c"}));
}

TEST_F(SceneTest, RemoveAtKeepsTheOrderAndDropsTheErasedReference)
{
    Scene scene;
    std::vector<std::weak_ptr<SceneProbe>> watch;
    for (const char* name : {"a", "b", "c", "d"}) {
        // This local reference ends with the loop pass, leaving the scene as sole owner; otherwise
        // removeAt could not destroy the object.
        auto object = probe(name);
        watch.push_back(object);
        scene.add(object);
    }

    scene.removeAt(1); // middle
    EXPECT_TRUE(watch[1].expired());
    EXPECT_EQ(log, (Log{"destroy b"}));
    ASSERT_EQ(scene.objectCount(), 3u);
    // watch keeps the original numbering while the scene closes the gap: after b is gone, scene
    // index 1 is c, which is watch[2].
    EXPECT_EQ(scene.getObject(0), watch[0].lock());
    EXPECT_EQ(scene.getObject(1), watch[2].lock());
    EXPECT_EQ(scene.getObject(2), watch[3].lock());
    for (std::size_t i : {0u, 2u, 3u})
        EXPECT_EQ(watch[i].use_count(), 1) << "only the scene holds entry " << i;

    // Index 2 now means d, since the first removal moved it down from 3.
    scene.removeAt(2); // last
    EXPECT_TRUE(watch[3].expired());
    ASSERT_EQ(scene.objectCount(), 2u);

    log.clear();
    scene.update(1.0);
    EXPECT_EQ(log, (Log{"update a 1", "update c 1"}));
}

TEST_F(SceneTest, TheCameraIsVisitedOnceAsAListEntry)
{
    Scene scene;
    auto camera = std::make_shared<ProbeCamera>(&input, &log);
    scene.setCamera(camera);
    EXPECT_EQ(scene.getCamera(), camera);
    scene.add(probe("sun"));
    // The same camera is both linked and listed. It must be visited once per pass, at its place
    // between sun and ground.
    scene.add(camera);
    scene.add(probe("ground"));

    scene.update(0.5);
    scene.render();
    EXPECT_EQ(log, (Log{"update sun 0.5", "update camera", "update ground 0.5", "render sun", "render camera",
                        "render ground"}));
}

TEST_F(SceneTest, SetCameraDropsThePreviousCamera)
{
    Scene scene;
    std::weak_ptr<ProbeCamera> first;
    {
        auto camera = std::make_shared<ProbeCamera>(&input, &log);
        first = camera;
        scene.setCamera(camera);
    }
    // The local pointer is gone, so the scene's camera link alone keeps the first camera alive;
    // replacing the link then destroys it.
    EXPECT_FALSE(first.expired());
    auto second = std::make_shared<ProbeCamera>(&input, &log);
    scene.setCamera(second);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(scene.getCamera(), second);
}

TEST_F(SceneTest, DestructionDropsTheListFirstToLastThenTheCamera)
{
    {
        Scene scene;
        auto camera = std::make_shared<ProbeCamera>(&input, &log);
        scene.setCamera(camera);
        scene.add(probe("sun"));
        scene.add(camera);
        scene.add(probe("ground"));
        scene.add(probe("water"));
    }
    // The camera stood second in the list, but the camera link still held it when the list let go,
    // so it is destroyed after the water.
    EXPECT_EQ(log, (Log{"destroy sun", "destroy ground", "destroy water", "destroy camera"}));
}

TEST_F(SceneTest, DestructionSparesObjectsSharedElsewhere)
{
    std::shared_ptr<SceneProbe> kept = probe("tank");
    {
        Scene scene;
        scene.add(probe("sun"));
        scene.add(kept);
        scene.add(probe("water"));
    }
    EXPECT_EQ(log, (Log{"destroy sun", "destroy water"}));
    // A count of 1 shows that the scene gave its reference back. The tank is destroyed only when
    // the test body ends, after the log was compared.
    EXPECT_EQ(kept.use_count(), 1);
}

} // namespace
