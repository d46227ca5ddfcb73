// A host and its joining sides in one process over 127.0.0.1: whole matches,
// departures, the host going away, spectators, repairs and broken messages.
#include "NetPair.h"

#include "game/Bullet.h"
#include "net/EnetHost.h"
#include "net/Message.h"
#include "net/NetLimits.h"
#include "net/SeatTokenFile.h"
#include "support/TestPaths.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

namespace {

constexpr int Second = NetPair::Second;
constexpr int ChargeFrames = 24; // lands next to the second tank from (-2, 0)
const std::set<int> W = {GLFW_KEY_W};
const std::set<int> Fire = {GLFW_KEY_SPACE};

std::string portText(const NetPair& net) { return std::to_string(net.session->port()); }

// Keeps only the kinds, in order, so that the event lists of two sides can be compared with ==.
std::vector<MatchEvent::Kind> kinds(const std::vector<MatchEvent>& events)
{
    std::vector<MatchEvent::Kind> out;
    for (const MatchEvent& e : events)
        out.push_back(e.kind);
    return out;
}

// Serves `joiner` alone (the host gone) until it notices; returns the seconds it took.
double secondsUntilLost(Joiner& joiner, double limit)
{
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    // Stops at the limit too; the result is then at least the limit, and a caller's bound below it
    // fails. The clock is real time, as no frames are run here.
    while (!joiner.session->hostLost() && seconds() < limit) {
        joiner.session->service();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return seconds();
}

} // namespace

TEST(NetMatch, WholeMatchEndsAlikeOnBothSides)
{
    NetPair net;
    Match& host = *net.host.match;
    EXPECT_EQ(net.hostOut.str(), "Waiting for player 2 on port " + portText(net) + "\n");
    // A second of W before anyone has joined: the gate must keep both the keys and the rules' time
    // from the match.
    net.frames(Second, W);
    EXPECT_EQ(host.timer, 0.0) << "the first turn's time does not run before player 2 joins";
    EXPECT_EQ(net.host.tanks[0]->origin().x, -3.0f) << "the match stands still";
    EXPECT_EQ(net.session->notice(), "Waiting for player 2");

    Joiner& p2 = net.join();
    const Match& joined = *p2.world.match;
    EXPECT_EQ(p2.out.str(), "Joined 127.0.0.1:" + portText(net) + " as player 2\n");
    EXPECT_NE(net.hostOut.str().find("Player 2 joined from 127.0.0.1\n"), std::string::npos);
    EXPECT_EQ(net.session->notice(), "");

    // Player 1's turn: drive a second, fire; player 2's keys act not at all.
    p2.keys = {GLFW_KEY_W, GLFW_KEY_J};
    net.frames(Second, W);
    // 50 frames of 0.02 s take the tank one unit, from -3 to -2, the place ChargeFrames is meant
    // for.
    EXPECT_NEAR(net.host.tanks[0]->origin().x, -2.0f, 1e-3);
    shoot(net, ChargeFrames);
    EXPECT_EQ(net.host.tanks[1]->origin(), glm::vec3(3.0f, 0.0f, 0.5f)) << "player 2 waits for its turn";
    const double hitOnce = net.host.tanks[1]->health;
    // One hit takes more than half of the health, so a second like it decides the match.
    EXPECT_LT(hitOnce, 0.5);

    // Player 2's turn: its keys turn its turret and wiggle its hull on the
    // host; the host's keys do nothing now.
    ASSERT_TRUE(net.until([&] { return host.current == 1; }, Second));
    // A copy, taken before player 2's keys act, to compare with afterwards.
    const glm::mat4 turretBefore = net.host.tanks[1]->turret->model;
    p2.keys = {GLFW_KEY_J};
    net.frames(Second / 2, W);
    // 12 frames of A and then 12 of D undo each other, so the hull must end where it stood.
    p2.keys = {GLFW_KEY_A};
    net.frames(Second / 4);
    p2.keys = {GLFW_KEY_D};
    net.frames(Second / 4);
    EXPECT_NE(net.host.tanks[1]->turret->model, turretBefore) << "player 2's J turned its turret on the host";
    EXPECT_NEAR(net.host.tanks[0]->origin().x, -2.0f, 1e-3) << "the host's W is not player 2's";
    EXPECT_LT(glm::length(net.host.tanks[1]->origin() - glm::vec3(3.0f, 0.0f, 0.5f)), 1e-3f);
    // A few frames without new keys let the last state reach the joining side before the two are
    // compared.
    net.frames(5);
    expectSameMatch(host, joined);
    // Enter gives up the rest of player 2's turn, so the test need not wait for its time to run
    // out.
    p2.keys = {GLFW_KEY_ENTER};
    ASSERT_TRUE(net.until([&] { return host.current == 0; }, 2 * Second));
    p2.keys = {};

    // Player 1's second shot lands where the first did and decides it.
    shoot(net, ChargeFrames);
    // Waits for both sides, as the joining one learns of the end from the host.
    ASSERT_TRUE(net.until([&] { return host.gameOver && joined.gameOver; }, 2 * Second));
    EXPECT_FALSE(host.drawn);
    // Once the match is over, current stays at the winner.
    EXPECT_EQ(host.current, 0u) << "player 1 wins";
    net.frames(5);
    expectSameMatch(host, joined);
    EXPECT_TRUE(p2.world.shellSeen) << "the shell flew on the joining side too";
    // Each world's last sight of the shell may be from a slightly different moment, hence the wide
    // tolerance.
    EXPECT_LT(glm::length(p2.world.lastShellPosition - net.host.lastShellPosition), 0.2f);
    EXPECT_EQ(kinds(p2.seen), kinds(net.hostSeen)) << "the same events, in the same order";
    EXPECT_EQ(p2.session->brokenMessages(), 0);
    EXPECT_EQ(net.hostErrors.str(), "") << "no repair was needed";
}

TEST(NetMatch, PlayerTwosDroppedChargeIsDroppedAtTheHostNotFired)
{
    NetPair net;
    Joiner& p2 = net.join();
    const Match& host = *net.host.match;
    // Counts afresh on each call, because hostSeen grows with every frame.
    const auto launches = [&net] {
        const std::vector<MatchEvent::Kind> k = kinds(net.hostSeen);
        return std::count(k.begin(), k.end(), MatchEvent::Kind::Launch);
    };

    // In player 1's turn a drop from player 2 takes nothing away.
    net.frames(Second);
    net.frames(5, Fire);
    ASSERT_TRUE(host.shell && !host.shell->launched);
    // Sent while it is player 1's turn, so the host has to ignore it and leave the charging shell
    // alone.
    p2.session->dropCharge();
    net.frames(5, Fire);
    ASSERT_TRUE(host.shell) << "player 1's charge is not player 2's to drop";
    // Fire was already held for 10 frames, and shoot adds 1 + 14, so the charge is the same 25
    // frames as shoot(net, ChargeFrames) gives.
    shoot(net, ChargeFrames - 10);
    ASSERT_TRUE(net.until([&] { return host.current == 1; }, 2 * Second));
    // Player 1's launch is already in this count; only what comes after it matters.
    const auto before = launches();

    // Player 2 charges; its pad goes: the drop, then the keys without fire.
    p2.keys = Fire;
    // Player 2's keys reach the host over the network, so the shell appears some frames after the
    // press.
    ASSERT_TRUE(net.until([&] { return host.shell != nullptr; }, Second));
    net.frames(10);
    ASSERT_FALSE(host.shell->launched);
    // The drop has to go out before the keys are let go: a release with the shell still charging
    // would fire it.
    p2.session->dropCharge();
    p2.keys = {};
    net.frames(Second / 2);
    EXPECT_EQ(launches(), before) << "nothing was fired";
    EXPECT_FALSE(host.shell) << "the charging shell is gone at the host";
    EXPECT_FALSE(p2.world.match->shell) << "and on the joining side";
    EXPECT_EQ(host.current, 1u) << "still player 2's turn";

    // The next press of fire charges a new shell, and its release fires it.
    p2.keys = Fire;
    net.frames(10);
    p2.keys = {};
    // Exactly one launch more: the new press fires, and the dropped charge does not come back.
    ASSERT_TRUE(net.until([&] { return launches() == before + 1; }, Second));
    expectSameMatch(host, *p2.world.match);
}

TEST(NetMatch, PlayerTwoLeavesAndComesBackThenLeavesForGood)
{
    NetPair net;
    Match& host = *net.host.match;
    // The seat's token kept where a game started again finds it.
    const std::string state = makeTempDir("brimvolley-seat");
    // Both joins use this one store, so the second can show the token that the first was given.
    const SeatTokenFile tokens(state, "127.0.0.1", net.session->port());
    Joiner& first = net.join(tokens);
    net.frames(Second / 2, W);
    // Closing tells the host at once. The Joiner itself stays in the pair's list, and frame skips
    // it once its session is gone.
    first.session->close();
    first.session.reset();
    ASSERT_TRUE(net.until([&] { return !net.session->matchRuns(); }, 5 * Second));
    EXPECT_NE(net.hostOut.str().find("Player 2 left\n"), std::string::npos);
    EXPECT_EQ(net.session->notice(), "Player 2 left - waiting 60 s");

    // Time and place at the moment of leaving; a second of W must change neither, so they are
    // compared exactly.
    const double timer = host.timer;
    const glm::vec3 place = net.host.tanks[0]->origin();
    net.frames(Second, W);
    EXPECT_EQ(host.timer, timer) << "the turn's time stands";
    EXPECT_EQ(net.host.tanks[0]->origin(), place);

    // A fresh world and session with the same token file, as after starting the game again.
    Joiner& again = net.join(tokens);
    EXPECT_EQ(again.session->seat(), Seat::SecondPlayer) << "the seat is taken back";
    EXPECT_EQ(again.out.str(), "Joined 127.0.0.1:" + portText(net) + " as player 2\n");
    net.frames(Second / 2, W);
    EXPECT_GT(host.timer, timer) << "the match goes on from where it stood";
    EXPECT_GT(net.host.tanks[0]->origin().x, place.x);
    expectSameMatch(host, *again.world.match);

    again.session->close();
    again.session.reset();
    ASSERT_TRUE(net.until([&] { return !net.session->matchRuns(); }, 5 * Second));
    // Hands the host the waiting time directly instead of running frames. One second short of the
    // limit the match is still kept, and the next second ends it; the little that passed in the
    // loop above fits into that second.
    net.session->service(SeatKeptSeconds - 1.0);
    EXPECT_FALSE(net.session->abandoned());
    net.session->service(1.0);
    EXPECT_TRUE(net.session->abandoned());
    const std::string lines = net.hostOut.str();
    // The two lines must follow each other directly. After the first departure came a joining
    // line, so this matches the second one only.
    EXPECT_NE(lines.find("Player 2 left\nPlayer 2 left the match\n"), std::string::npos) << lines;
    std::filesystem::remove_all(state);
}

TEST(NetMatch, TheJoiningSideNoticesTheHostGoingAway)
{
    // Both ways of going away have to be noticed: one is announced, the other shows only as
    // silence.
    for (const bool orderly : {true, false}) {
        SCOPED_TRACE(orderly ? "the host closes" : "the host vanishes");
        NetPair net;
        Joiner& p2 = net.join();
        net.frames(5);
        EXPECT_FALSE(p2.session->hostLost());
        if (orderly)
            net.session->close();
        // From here on only the joiner is served; frame would also skip a host without a session.
        net.session.reset(); // without close, nothing more is sent: a host that vanished
        // The limit of 15 s lies above the 10 s allowed, so a late notice is still measured and
        // reported with its real time.
        EXPECT_LT(secondsUntilLost(p2, 15.0), 10.0);
        EXPECT_TRUE(p2.session->hostLost());
    }
}

// The trails and scorch marks of both sides: the same paths (dots within
// `tolerance` of the host's, the same strikes) and the same marks.
void expectSameField(Field& host, Field& joined, float tolerance)
{
    for (unsigned k = 0; k < 2; ++k) {
        SCOPED_TRACE("path " + std::to_string(k));
        const ShotTrail::Path& a = host.trail.path(k);
        const ShotTrail::Path& b = joined.trail.path(k);
        ASSERT_EQ(a.struck, b.struck);
        EXPECT_EQ(a.strike, b.strike);
        // The newest dots may differ between the sides by up to two, so the loop below runs only
        // over those both have.
        EXPECT_NEAR(double(a.dots.size()), double(b.dots.size()), 2.0);
        // Every fourth dot is enough to tell whether the paths agree.
        for (std::size_t d = 0; d < std::min(a.dots.size(), b.dots.size()); d += 4)
            EXPECT_LT(glm::length(a.dots[d] - b.dots[d]), tolerance) << "dot " << d;
    }
    const auto& hostMarks = host.effects.scorches.marks();
    const auto& joinedMarks = joined.effects.scorches.marks();
    // The marks are compared index by index, so unequal counts end the check before the loop.
    ASSERT_EQ(hostMarks.size(), joinedMarks.size());
    for (std::size_t k = 0; k < hostMarks.size(); ++k) {
        EXPECT_EQ(hostMarks[k].x, joinedMarks[k].x);
        EXPECT_EQ(hostMarks[k].y, joinedMarks[k].y);
    }
}

TEST(NetMatch, SpectatorJoinsMidMatchAndSeesItAsItStands)
{
    NetPair net;
    Joiner& p2 = net.join();
    net.frames(Second, W);
    shoot(net, ChargeFrames); // a trail and a scorch mark on the field
    ASSERT_TRUE(net.until([&] { return net.host.match->current == 1; }, Second));
    p2.keys = {GLFW_KEY_SPACE};
    // 25 frames of fire, as in shoot, but without waiting for the strike: the newcomer has to
    // arrive while the shell is in the air.
    net.frames(1 + ChargeFrames);
    p2.keys = {};
    net.frames(Second / 2); // player 2's shell flies
    // join serves the network without running frames, so the shell stands still while the
    // spectator is being seated.
    ASSERT_TRUE(net.host.match->shell);

    Joiner& watcher = net.join();
    EXPECT_EQ(watcher.session->seat(), Seat::Spectator);
    EXPECT_EQ(watcher.out.str(), "Joined 127.0.0.1:" + portText(net) + " as a spectator\n");
    EXPECT_NE(net.hostOut.str().find("Spectator joined from 127.0.0.1\n"), std::string::npos);
    // The joining side applies what it received in its match step, so one frame is needed before
    // looking.
    net.frames(1);
    ASSERT_TRUE(watcher.world.match->shell) << "the flying shell is there";
    EXPECT_TRUE(watcher.world.match->shell->launched);
    EXPECT_TRUE(watcher.field->trail.path(0).struck) << "player 1's last shot is drawn";
    EXPECT_FALSE(watcher.field->effects.scorches.marks().empty()) << "its scorch mark too";

    ASSERT_TRUE(net.until([&] { return net.host.match->current == 0; }, 30 * Second));
    const std::vector<MatchEvent::Kind> watched = kinds(watcher.seen);
    EXPECT_NE(std::find(watched.begin(), watched.end(), MatchEvent::Kind::Strike), watched.end())
        << "the spectator saw player 2's strike";
    // Player 1's turn is passed on with Enter, so that it is player 2's turn when the spectator
    // presses W. In player 1's turn the second tank would stand still anyway and prove nothing.
    net.frames(Second + 5);
    net.frames(Second / 5, {GLFW_KEY_ENTER});
    ASSERT_EQ(net.host.match->current, 1u);
    const glm::vec3 second = net.host.tanks[1]->origin();
    watcher.keys = {GLFW_KEY_W};
    net.frames(Second / 2);
    EXPECT_EQ(net.host.tanks[1]->origin(), second) << "a spectator's keys move nothing";
    net.frames(2);
    expectSameMatch(*net.host.match, *watcher.world.match);
    expectSameMatch(*net.host.match, *p2.world.match);
    // Player 2 followed both shots from the start; the spectator joined during the second and is
    // allowed a wider tolerance.
    expectSameField(*net.hostField, *p2.field, 0.05f);
    expectSameField(*net.hostField, *watcher.field, 0.3f);
    EXPECT_EQ(watcher.session->brokenMessages(), 0);
}

TEST(NetMatch, ADifferenceIsFoundAndRepaired)
{
    NetPair net;
    Joiner& p2 = net.join();
    net.frames(Second / 2, W);
    // Something changes player 2's match behind the host's back; nothing the
    // host sends would touch the second tank's health again.
    p2.world.match->tanks[1]->health = 0.25;
    // Full health can only come from the host's state, since the test set 0.25 on the joining side
    // alone.
    ASSERT_TRUE(net.until([&] { return p2.world.match->tanks[1]->health == 1.0; }, 3 * Second))
        << "repaired within the checksum's second";
    EXPECT_GE(p2.session->repairsAsked(), 1);
    // The whole text is compared, so exactly one repair was reported.
    EXPECT_EQ(net.hostErrors.str(), "Player 2 disagreed with the host's match state; sent the whole state again\n");
    // 55 frames are more than a second, enough for another checksum to find a difference if one
    // were left.
    net.frames(Second + 5);
    expectSameMatch(*net.host.match, *p2.world.match);
    EXPECT_EQ(p2.session->repairsAsked(), 1) << "once repaired, it stays so";
}
