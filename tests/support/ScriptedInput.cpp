/*
 * Answers input and window queries from plain fields; cursor warps are counted, and each title is
 * kept as the latest and also appended to titles.
 */
#include "support/ScriptedInput.h"

void ScriptedInput::cursorPos(double& x, double& y) const
{
    x = cursorX;
    y = cursorY;
}

void ScriptedInput::setCursorPos(double x, double y)
{
    cursorX = x;
    cursorY = y;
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
