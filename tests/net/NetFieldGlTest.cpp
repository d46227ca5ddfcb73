// What a newcomer gets of the field beyond the match: the track marks still
// showing (they need GL: the shared hidden window).
#include "NetPair.h"

#include "gfx/ShaderProgram.h"
#include "scene/WheelTrack.h"
#include "support/GlContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr unsigned Capacity = 2000;

// The places of the marks `track` shows.
std::vector<glm::vec3> liveMarks(const WheelTrack& track)
{
    std::vector<glm::vec3> marks;
    for (const Particle& p : track.slots)
        if (p.life > 0.0f)
            marks.emplace_back(p.x, p.y, p.z);
    return marks;
}

} // namespace

TEST(NetField, AJoinerMidMatchGetsTheTrackMarksStillShowing)
{
    ShaderProgram program("../shader/particle.vert", "../shader/particle.frag");
    NetPair net;
    auto hostTrack = std::make_shared<WheelTrack>(Capacity, &net.host.scene, nullptr, &program, glm::mat4(1.0f));
    net.host.scene.wheelTrack = hostTrack.get();
    net.host.scene.add(hostTrack);
    net.session->showField({&net.hostField->trail, &net.hostField->effects, hostTrack.get()});

    net.join();
    net.frames(NetPair::Second, {GLFW_KEY_W}); // player 1 drives: marks behind it
    net.frames(5);
    const std::vector<glm::vec3> host = liveMarks(*hostTrack);
    ASSERT_GT(host.size(), 20u);

    Joiner& watcher = net.join();
    auto seen = std::make_shared<WheelTrack>(Capacity, &watcher.world.scene, nullptr, &program, glm::mat4(1.0f));
    watcher.world.scene.wheelTrack = seen.get();
    watcher.world.scene.add(seen);
    watcher.session->showField({&watcher.field->trail, &watcher.field->effects, seen.get()});
    // Its first frame a short one (a fast display): the marks that arrived
    // all show.
    watcher.session->service();
    watcher.world.frames(1, 1.0 / 200.0);
    const std::vector<glm::vec3> shown = liveMarks(*seen);
    for (const glm::vec3& mark : host) {
        const bool found = std::any_of(shown.begin(), shown.end(),
                                       [&](const glm::vec3& m) { return glm::length(m - mark) < 1e-5f; });
        EXPECT_TRUE(found) << "the mark at " << mark.x << ", " << mark.y;
    }
    EXPECT_EQ(takeGlError(), 0u);
    glUseProgram(0);
}
