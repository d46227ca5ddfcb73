// The joining side's own tank through a relay of 100 ms each way and 5 %
// loss (fixed seed): it answers a key in the frame of the press, corrections
// fade without jumps, and once driving stops both sides agree.
#include "NetPair.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int Second = NetPair::Second;
constexpr int DelayMs = 100;
constexpr double Loss = 0.05;
constexpr unsigned Seed = 31;

// Angle in degrees between two rotations' matrices.
double degreesBetween(const glm::mat4& a, const glm::mat4& b)
{
    const glm::mat3 r = glm::transpose(glm::mat3(a)) * glm::mat3(b);
    const double cosine = std::clamp((double(r[0][0] + r[1][1] + r[2][2]) - 1.0) / 2.0, -1.0, 1.0);
    return std::acos(cosine) * 180.0 / M_PI;
}

struct Watch {
    double worstJump = 0.0; // the most a correction moved the shown tank in a frame
};

// One frame, noting how far the correction moved the shown tank (beyond the
// prediction's own move) and, while no key is held and no correction fades,
// that the shown tank stands still.
void frame(NetPair& net, Joiner& p2, Watch& watch)
{
    const Tank& tank = *p2.world.tanks[1];
    const TankPrediction& prediction = p2.session->prediction();
    const glm::mat4 before = tank.model;
    const bool standing = p2.keys.empty() && prediction.running() && !prediction.fading();
    net.frame();
    if (!prediction.running())
        return;
    watch.worstJump = std::max(watch.worstJump, double(prediction.lastCorrectionStep()));
    if (standing && !prediction.fading()) {
        EXPECT_LT(glm::length(glm::vec3(tank.model[3] - before[3])), 1e-3f)
            << "nothing to correct: the shown tank stands";
    }
}

// Joined through the relay; player 1 passes, so that it is player 2's turn on both sides.
Joiner& joinAndTakeTheTurn(NetPair& net)
{
    net.throughRelay(DelayMs, Loss, Seed);
    Joiner& p2 = net.join();
    net.frames(Second + 5);
    net.frames(Second / 5, {GLFW_KEY_ENTER});
    EXPECT_TRUE(net.until([&] { return p2.world.match->current == 1; }, 2 * Second));
    return p2;
}

} // namespace

TEST(NetPrediction, TheOwnTankAnswersAKeyInTheFrameOfItsPress)
{
    NetPair net;
    Joiner& p2 = joinAndTakeTheTurn(net);
    Watch watch;
    struct Press {
        int key;
        bool moves; // the hull (or else the turret) answers
    };
    for (int round = 0; round < 3; ++round)
        for (const Press press : {Press{GLFW_KEY_W, true}, Press{GLFW_KEY_S, true}, Press{GLFW_KEY_A, true},
                                  Press{GLFW_KEY_J, false}, Press{GLFW_KEY_I, false}}) {
            SCOPED_TRACE("key " + std::to_string(press.key) + ", round " + std::to_string(round));
            const Tank& tank = *p2.world.tanks[1];
            const glm::mat4 hull = tank.model, turret = tank.turret->model, gun = tank.gun->model;
            p2.keys = {press.key};
            frame(net, p2, watch);
            const bool answered = tank.model != hull || tank.turret->model != turret || tank.gun->model != gun;
            EXPECT_TRUE(answered) << "the press's own frame";
            for (int k = 0; k < 7; ++k)
                frame(net, p2, watch);
            p2.keys = {};
            for (int k = 0; k < 3; ++k)
                frame(net, p2, watch);
        }
    EXPECT_LE(watch.worstJump, 0.05);
}

TEST(NetPrediction, AfterDrivingStopsBothSidesAgree)
{
    NetPair net;
    Joiner& p2 = joinAndTakeTheTurn(net);
    Watch watch;
    p2.keys = {GLFW_KEY_W, GLFW_KEY_A, GLFW_KEY_J};
    for (int k = 0; k < Second; ++k)
        frame(net, p2, watch);
    p2.keys = {GLFW_KEY_S, GLFW_KEY_I};
    for (int k = 0; k < Second / 2; ++k)
        frame(net, p2, watch);
    p2.keys = {};
    // The host applies that, its snapshot arrives (a round trip, a resend
    // after a loss), the correction fades.
    frame(net, p2, watch);
    ASSERT_TRUE(net.until([&] { return p2.session->keysApplied() && p2.session->prediction().correction() == 0.0f; },
                          5 * Second));
    const Tank& host = *net.host.tanks[1];
    const Tank& shown = *p2.world.tanks[1];
    EXPECT_GT(glm::length(host.origin() - glm::vec3(3.0f, 0.0f, 0.5f)), 0.5f) << "it drove";
    EXPECT_LT(glm::length(host.origin() - shown.origin()), 0.01f);
    EXPECT_LT(degreesBetween(host.model, shown.model), 0.1);
    EXPECT_LT(degreesBetween(host.turret->model, shown.turret->model), 0.1);
    EXPECT_LT(degreesBetween(host.gun->model, shown.gun->model), 0.1);
    EXPECT_LE(watch.worstJump, 0.05);
    EXPECT_EQ(p2.session->repairsAsked(), 0) << "the checksum holds the host's pose, not the predicted one";
}

TEST(NetPrediction, AWholeMatchThroughTheRelayEndsAlike)
{
    constexpr int ChargeFrames = 24; // lands next to the second tank from (-2, 0)
    NetPair net;
    net.throughRelay(DelayMs, Loss, Seed);
    Joiner& p2 = net.join();
    net.frames(Second, {GLFW_KEY_W});
    shoot(net, ChargeFrames);
    ASSERT_TRUE(net.until([&] { return p2.world.match->current == 1; }, 2 * Second));
    // Player 2 turns its turret and gun (predicted), then passes.
    p2.keys = {GLFW_KEY_J, GLFW_KEY_I};
    net.frames(Second / 2);
    p2.keys = {GLFW_KEY_L};
    net.frames(Second / 4);
    p2.keys = {};
    net.frames(Second);
    p2.keys = {GLFW_KEY_ENTER};
    ASSERT_TRUE(net.until([&] { return net.host.match->current == 0; }, 3 * Second));
    p2.keys = {};
    shoot(net, ChargeFrames);
    ASSERT_TRUE(net.until([&] { return net.host.match->gameOver && p2.world.match->gameOver; }, 3 * Second));
    net.frames(Second / 2);
    expectSameMatch(*net.host.match, *p2.world.match);
    EXPECT_EQ(p2.session->brokenMessages(), 0);
    EXPECT_EQ(net.hostErrors.str(), "") << "no repair was needed";
}
