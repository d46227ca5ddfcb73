// What feeds the overlay beyond the match, without GL: the damage figures
// following the match's events and the keys card following the keys.
#include "app/DamageNumbers.h"
#include "app/KeysCard.h"

#include "scene/Keys.h"
#include "support/MatchEvents.h"
#include "tools/scripted/ScriptedInput.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

MatchEvent damage(unsigned tank, double amount) { return damageEvent(tank, amount); }

// A stray amount that only Damage events may show.
MatchEvent other(MatchEvent::Kind kind, unsigned tank) { return matchEvent(kind, tank, glm::vec3(0.0f), 0.9); }

using Shown = std::vector<std::pair<unsigned, double>>; // tank and amount, in order

// Leaves the age out, which the tests check separately, and keeps the order of the figures, so a
// comparison with Shown also fixes which tank comes first.
Shown shown(const DamageNumbers& numbers)
{
    Shown result;
    for (const DamageNumbers::Figure& figure : numbers.figures())
        result.emplace_back(figure.tank, figure.amount);
    return result;
}

TEST(DamageNumbers, ShowsEachDamageEventForItsTank)
{
    struct Case {
        const char* what;
        std::vector<MatchEvent> events;
        Shown expected;
    };
    // Events made by `other` carry the amount 0.9. If follow ignored the kind, the first row would
    // show figures of 0.9 for tank 0 instead of none.
    const Case cases[] = {
        {"a strike that damages no tank",
         {other(MatchEvent::Kind::Launch, 0), other(MatchEvent::Kind::Strike, 0)}, {}},
        {"one tank", {other(MatchEvent::Kind::Strike, 0), damage(1, 0.42)}, {{1, 0.42}}},
        {"both tanks, the shooter's own too",
         {other(MatchEvent::Kind::Strike, 1), damage(0, 0.25), damage(1, 1.0), other(MatchEvent::Kind::Destroyed, 1)},
         {{0, 0.25}, {1, 1.0}}},
        {"other events only",
         {other(MatchEvent::Kind::Destroyed, 0), other(MatchEvent::Kind::TurnPassed, 1),
          other(MatchEvent::Kind::Decided, 1)},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DamageNumbers numbers;
        // The step is above zero on purpose: a figure aged in the frame that makes it would start
        // at 0.05 and fail the age check below.
        numbers.follow(c.events, 0.05);
        EXPECT_EQ(shown(numbers), c.expected);
        for (const DamageNumbers::Figure& figure : numbers.figures())
            EXPECT_EQ(figure.age, 0.0) << "new figures start at age 0, whatever the frame's step";
    }
}

TEST(DamageNumbers, AFigureShowsForOneAndAHalfSecondsOfFrames)
{
    DamageNumbers numbers;
    numbers.follow({damage(0, 0.5)}, 0.1);
    const double step = 0.1;
    int frames = 0;
    double lastAge = 0.0;
    // The cap of 100 frames ends the loop if a figure never expires; the count of 15 below then
    // fails instead of the test hanging.
    while (!numbers.figures().empty() && frames < 100) {
        // Read before the step, so at the end it holds the last age that was still shown: the 15th
        // pass reads 1.4, then steps to 1.5 and the list is empty.
        lastAge = numbers.figures().front().age;
        numbers.follow({}, step);
        ++frames;
    }
    // Ages 0, 0.1, ..., 1.4 show (15 frames, counting the one that made it);
    // at 1.5 it is gone.
    EXPECT_EQ(frames, 15);
    // Compared with a tolerance because 0.1 has no exact binary form and the age is a sum of such
    // steps.
    EXPECT_NEAR(lastAge, 1.4, 1e-9);

    // One long frame ends it at once; a shorter one does not.
    numbers.follow({damage(1, 0.3)}, 0.0);
    // Ages add up over frames: 1.49 stays just under the limit, and the 0.01 that follows brings
    // the sum to 1.5, where the figure goes.
    numbers.follow({}, 1.49);
    EXPECT_EQ(numbers.figures().size(), 1u);
    numbers.follow({}, 0.01);
    EXPECT_TRUE(numbers.figures().empty());
}

TEST(DamageNumbers, ANewFigureReplacesTheOneItsTankShows)
{
    DamageNumbers numbers;
    numbers.follow({damage(0, 0.2), damage(1, 0.3)}, 0.0);
    numbers.follow({}, 1.0);
    // This frame does two things: tank 0's figure ages from 1.0 to 1.1, while tank 1's 0.3 gives
    // way to a 0.7 that starts at age 0.
    numbers.follow({damage(1, 0.7)}, 0.1);
    EXPECT_EQ(shown(numbers), (Shown{{0, 0.2}, {1, 0.7}}));
    EXPECT_NEAR(numbers.figures()[0].age, 1.1, 1e-9);
    EXPECT_EQ(numbers.figures()[1].age, 0.0);
    // The replaced one does not linger: 0.5 s later only the new one is left.
    numbers.follow({}, 0.4);
    // Tank 0's figure has reached 1.0 + 0.1 + 0.4 = 1.5 and ends, while tank 1's new one is only
    // at 0.4.
    EXPECT_EQ(shown(numbers), (Shown{{1, 0.7}}));
}

// The two lists run in parallel: entry k of `visible` is what the card must say after the update
// with entry k of `frames`.
struct CardCase {
    const char* what;
    std::vector<std::set<int>> frames; // keys held in each frame
    std::vector<bool> visible;         // after each frame
};

TEST(KeysCard, ShowsUntilTheFirstKeyOfPlayThenOnlyWhileHIsHeld)
{
    const std::set<int> none;
    const std::set<int> h = {GLFW_KEY_H};
    // Being put away lasts, while H counts only in the frame it is held. With A, then A and H,
    // then A again, the card goes hidden, shown, hidden. H is no key of play, so H alone on a
    // fresh card leaves it up.
    const CardCase cases[] = {
        {"untouched", {none, none, none}, {true, true, true}},
        {"driving puts it away for good", {none, {GLFW_KEY_W}, none, none}, {true, false, false, false}},
        {"the fire key", {{GLFW_KEY_SPACE}, none}, {false, false}},
        {"Enter", {{GLFW_KEY_ENTER}, none}, {false, false}},
        {"the camera's keys only look around", {{GLFW_KEY_LEFT}, {GLFW_KEY_1}, {GLFW_KEY_2}}, {true, true, true}},
        {"the gun", {{GLFW_KEY_K}}, {false}},
        {"function keys only switch the display", {{GLFW_KEY_F2}, {GLFW_KEY_F9}, {GLFW_KEY_F1}}, {true, true, true}},
        {"H alone keeps it", {h, none}, {true, true}},
        {"H brings it back while held", {{GLFW_KEY_J}, h, h, none, h}, {false, true, true, false, true}},
        {"H held while playing shows it", {{GLFW_KEY_A}, {GLFW_KEY_A, GLFW_KEY_H}, {GLFW_KEY_A}},
         {false, true, false}},
        {"Escape and keys the game does not use", {{GLFW_KEY_ESCAPE}, {GLFW_KEY_Q}, {GLFW_KEY_M}}, {true, true, true}},
    };
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInput input;
        // Made anew for each case, because a card remembers across updates that it was put away.
        KeysCard card;
        EXPECT_TRUE(card.visible()) << "at the start of the match";
        // Stops the test on a mismatch, since the loop below indexes `visible` by the length of
        // `frames`.
        ASSERT_EQ(c.frames.size(), c.visible.size());
        for (std::size_t k = 0; k < c.frames.size(); ++k) {
            // Replaces the whole set, so keys of the frame before are released unless they are
            // listed again.
            input.keys = c.frames[k];
            card.update(input);
            EXPECT_EQ(card.visible(), c.visible[k]) << "frame " << k;
        }
    }
}

TEST(KeysCard, ListsEveryKeyOfTheGameOnceAndOnlyThoseOfPlayPutItAway)
{
    // Every key the tanks, the shot and the turn answer to.
    const std::set<int> play = {GLFW_KEY_W, GLFW_KEY_S, GLFW_KEY_A, GLFW_KEY_D,     GLFW_KEY_J,
                                GLFW_KEY_L, GLFW_KEY_I, GLFW_KEY_K, GLFW_KEY_SPACE, GLFW_KEY_ENTER};
    std::set<int> listed;
    std::set<std::string> keys;
    for (const KeyLine& line : keysCardLines()) {
        EXPECT_FALSE(line.keys.empty());
        EXPECT_FALSE(line.action.empty());
        EXPECT_TRUE(keys.insert(line.keys).second) << line.keys << " is listed twice";
        // insert reports false for a code already in the set, so a key of play claimed by two
        // lines fails here.
        for (const int code : line.playCodes)
            EXPECT_TRUE(listed.insert(code).second) << line.keys;
    }
    // Equality checks both directions: a key of play missing from the card fails, and so does a
    // code such as H or an arrow that would wrongly put the card away.
    EXPECT_EQ(listed, play);
    for (const char* key : {"H", "Esc", "F1-F9", "M", "C X", "Space", "Enter", "Arrows", "1 2", "Mouse"})
        EXPECT_EQ(keys.count(key), 1u) << key;

    // A card made with other lines follows those.
    KeysCard card({{"Q", "test", {GLFW_KEY_Q}}});
    ScriptedInput input;
    input.press(GLFW_KEY_W);
    card.update(input);
    EXPECT_TRUE(card.visible());
    input.press(GLFW_KEY_Q);
    card.update(input);
    EXPECT_FALSE(card.visible());
    ASSERT_EQ(card.lines().size(), 1u);
    EXPECT_EQ(card.lines()[0].action, "test");
    // Takes effect at once, without an update in between, and undoes only the putting away.
    card.putUp();
    EXPECT_TRUE(card.visible()) << "up again for a new match";
    EXPECT_EQ(card.lines()[0].action, "test") << "with the same lines";
}

TEST(KeysCard, EscapesLineSaysWhatEscapeDoesAndNothingElseDiffers)
{
    const std::vector<KeyLine>& quits = keysCardLines(EscapeKey::Quits);
    const std::vector<KeyLine>& pauses = keysCardLines(EscapeKey::Pauses);
    // Addresses are compared, not contents: the call without an argument must return the very same
    // list as EscapeKey::Quits.
    EXPECT_EQ(&keysCardLines(), &quits) << "the plain command line's Escape ends the game";
    ASSERT_EQ(quits.size(), pauses.size());
    for (std::size_t k = 0; k < quits.size(); ++k) {
        SCOPED_TRACE(quits[k].keys);
        EXPECT_EQ(quits[k].keys, pauses[k].keys);
        EXPECT_EQ(quits[k].playCodes, pauses[k].playCodes);
        // Only this row may differ in its action. That the row exists is checked by the test
        // above, which looks for "Esc" in the default list.
        if (quits[k].keys == "Esc") {
            EXPECT_EQ(quits[k].action, "quit");
            EXPECT_EQ(pauses[k].action, "pause menu");
        } else {
            EXPECT_EQ(quits[k].action, pauses[k].action);
        }
    }
}

} // namespace
