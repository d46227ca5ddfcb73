/*
 * Keeps the window and cursor state in plain fields, which a test sets and the code under test
 * reads through the Input methods. Cursor moves and titles coming from that code are recorded.
 */
#include "tools/scripted/ScriptedInput.h"

ScriptedInput::ScriptedInput(int width, int height)
    : cursorX(0.5 * width)
    , cursorY(0.5 * height)
    , width(width)
    , height(height)
    , framebufferWidth(width)
    , framebufferHeight(height)
{
}

void ScriptedInput::cursorPos(double& x, double& y) const
{
    x = cursorX;
    y = cursorY;
}

void ScriptedInput::setCursorPos(double x, double y)
{
    cursorX = x;
    cursorY = y;
    // Counts a call even if the position stays the same; assigning cursorX directly does not
    // count.
    ++cursorWarps;
}

void ScriptedInput::windowSize(int& w, int& h) const
{
    w = width;
    h = height;
}

void ScriptedInput::framebufferSize(int& w, int& h) const
{
    w = framebufferWidth;
    h = framebufferHeight;
}

void ScriptedInput::setTitle(const std::string& newTitle)
{
    title = newTitle;
    titles.push_back(newTitle);
}
