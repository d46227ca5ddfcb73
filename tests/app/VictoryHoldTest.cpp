// How long a decided match stays on screen, and the keys that end it early.
#include "app/VictoryHold.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Frame {
    double dt;
    bool decided;
    bool skip; // Enter or Escape held
};

// The frames are fed in order to one VictoryHold, and the first false from goOn must come at
// lastFrame exactly; stopping sooner fails the case just as stopping later does.
struct Case {
    const char* what;
    std::vector<Frame> frames;
    int lastFrame; // index of the frame after which the loop stops; -1: it goes on
};

TEST(VictoryHold, KeepsTheDecidedMatchForThreeSecondsUnlessAKeyIsPressed)
{
    const Frame undecided{0.1, false, false};
    const Frame decided{0.1, true, false};
    const Frame skipping{0.1, true, true};
    // Only steps after the deciding frame count, so index 30 completes 30 x 0.1 = 3 s, while 29
    // frames reach just 28 x 0.1 = 2.8 s.
    std::vector<Frame> thirtyOne(31, decided); // the deciding frame and 30 of 0.1 s
    std::vector<Frame> twentyNine(29, decided);
    // A key ends the hold only on a fresh press: in the row held since before the decision, frames
    // 1 and 2 go on, frame 3 lets go and frame 4 stops.
    const Case cases[] = {
        {"never decided", {undecided, undecided, {100.0, false, false}}, -1},
        {"three seconds after the deciding frame", thirtyOne, 30},
        {"less than three seconds", twentyNine, -1},
        {"the steps of the deciding frame and of the frames before do not count",
         {{5.0, false, false}, {5.0, true, false}, {2.9, true, false}, {0.1, true, false}}, 3},
        {"one long frame", {decided, {3.5, true, false}}, 1},
        {"Enter or Escape pressed during the hold", {decided, decided, skipping}, 2},
        {"pressed in the deciding frame", {undecided, skipping}, 1},
        {"held since before the decision: let go, then pressed",
         {{0.1, false, true}, skipping, skipping, decided, skipping}, 4},
        {"pressed and let go before the decision", {{0.1, false, true}, undecided, decided, decided}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hold carries time and key state from frame to frame, so each case needs a new one.
        VictoryHold hold;
        int stopped = -1;
        for (int k = 0; k < int(c.frames.size()); ++k) {
            const Frame& f = c.frames[std::size_t(k)];
            if (!hold.goOn(f.dt, f.decided, f.skip)) {
                stopped = k;
                break;
            }
        }
        EXPECT_EQ(stopped, c.lastFrame);
    }
}

TEST(VictoryHold, CountsFromTheDecidingFrame)
{
    // Steps of 0.5 and 0.25 are exact in binary, which allows comparing elapsed() without a
    // tolerance.
    VictoryHold hold;
    EXPECT_TRUE(hold.goOn(0.5, false, false));
    EXPECT_FALSE(hold.holding());
    EXPECT_TRUE(hold.goOn(0.5, true, false));
    EXPECT_TRUE(hold.holding());
    EXPECT_EQ(hold.elapsed(), 0.0);
    EXPECT_TRUE(hold.goOn(0.25, true, false));
    EXPECT_EQ(hold.elapsed(), 0.25);
}

} // namespace
