#pragma once
#include "scene/Input.h"

// An Input that stands over another (the window, or another layer over it)
// and passes every call through. The layers that change what some keys say
// (the computer's turns, the gamepads, a network seat) derive from it and
// override only what they change.
class ForwardingInput : public Input {
public:
    // `window` must outlive this input.
    explicit ForwardingInput(Input* window)
        : window(window)
    {
    }

    bool keyDown(int key) const override { return window->keyDown(key); }
    bool mouseButtonDown(int button) const override { return window->mouseButtonDown(button); }
    void cursorPos(double& x, double& y) const override { window->cursorPos(x, y); }
    void setCursorPos(double x, double y) override { window->setCursorPos(x, y); }
    void windowSize(int& width, int& height) const override { window->windowSize(width, height); }
    void framebufferSize(int& width, int& height) const override { window->framebufferSize(width, height); }
    void setTitle(const std::string& title) override { window->setTitle(title); }

protected:
    Input* window;
};
