#pragma once
#include <string>
#include <vector>

// How the command line chooses the window:
//   no argument, several arguments, or one empty argument: full screen, 60 Hz
//   exactly "fauto":                                       full screen at the
//                                                          monitor's own rate
//   any other single argument:                             an 800 x 600 window
struct WindowMode {
    enum class Kind { FullScreen60, FullScreenAuto, Windowed };
    Kind kind = Kind::FullScreen60;
};

constexpr int FullScreenRefreshRate = 60;

// `arguments` are the program's arguments without the program name.
WindowMode chooseWindowMode(const std::vector<std::string>& arguments);
