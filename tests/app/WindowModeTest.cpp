/*
 * Checks how command line arguments choose the window: a single non-empty argument decides,
 * "fauto" only when matched exactly, while none, an empty one or several give FullScreen60.
 */
#include "app/WindowMode.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::vector<std::string> arguments;
    WindowMode::Kind expected;
};

TEST(WindowModeTest, CommandLineChoosesTheWindow)
{
    using K = WindowMode::Kind;
    const Case cases[] = {
        {{}, K::FullScreen60},
        {{""}, K::FullScreen60},
        {{"fauto"}, K::FullScreenAuto},
        {{"window"}, K::Windowed},
        {{"Fauto"}, K::Windowed},
        {{"fauto "}, K::Windowed},
        {{"fautox"}, K::Windowed},
        {{"fauto", "window"}, K::FullScreen60},
        {{"window", "x"}, K::FullScreen60},
    };
    for (const Case& c : cases) {
        // The empty list has no first element to name the case by.
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
        EXPECT_EQ(chooseWindowMode(c.arguments).kind, c.expected);
    }
}

} // namespace
