/*
 * Answers the game's cursor and size queries from stored values: the cursor starts at the centre,
 * setCursorPos moves it, and window and framebuffer report one size.
 */
#include "bench/BenchInput.h"

BenchInput::BenchInput(int width, int height)
    : width(width)
    , height(height)
    , cursorX(0.5 * width)
    , cursorY(0.5 * height)
{
}

void BenchInput::cursorPos(double& x, double& y) const
{
    x = cursorX;
    y = cursorY;
}

void BenchInput::setCursorPos(double x, double y)
{
    cursorX = x;
    cursorY = y;
}

void BenchInput::windowSize(int& w, int& h) const
{
    w = width;
    h = height;
}

void BenchInput::framebufferSize(int& w, int& h) const
{
    w = width;
    h = height;
}
