/*
 * Chooses by argument count first, then by an exact match.
 */
#include "app/WindowMode.h"

WindowMode chooseWindowMode(const std::vector<std::string>& arguments)
{
    WindowMode mode;
    if (arguments.size() != 1 || arguments[0].empty())
        return mode;
    // Case matters: "Fauto" gives a window.
    mode.kind = arguments[0] == "fauto" ? WindowMode::Kind::FullScreenAuto : WindowMode::Kind::Windowed;
    return mode;
}
