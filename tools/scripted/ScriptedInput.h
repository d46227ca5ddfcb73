#pragma once
#include "scene/Input.h"

#include <set>
#include <string>
#include <vector>

// A keyboard, mouse and window whose state the test sets by hand.
class ScriptedInput : public Input {
public:
    ScriptedInput() = default;
    // A window and framebuffer of `width` x `height` pixels, the cursor in
    // the middle.
    ScriptedInput(int width, int height);

    bool keyDown(int key) const override { return keys.count(key) != 0; }
    bool mouseButtonDown(int button) const override { return buttons.count(button) != 0; }
    void cursorPos(double& x, double& y) const override;
    void setCursorPos(double x, double y) override;
    void windowSize(int& width, int& height) const override;
    void framebufferSize(int& width, int& height) const override;
    void setTitle(const std::string& newTitle) override;

    void press(int key) { keys.insert(key); }
    void release(int key) { keys.erase(key); }
    void releaseAll() { keys.clear(); buttons.clear(); }

    std::set<int> keys;
    std::set<int> buttons;
    double cursorX = 400.0;
    double cursorY = 300.0;
    int width = 800;
    int height = 600;
    int framebufferWidth = 800;
    int framebufferHeight = 600;
    std::string title;
    std::vector<std::string> titles; // every title set, in order
    int cursorWarps = 0;             // calls to setCursorPos
};
