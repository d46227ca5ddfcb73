#pragma once
#include "scene/Input.h"

#include <set>
#include <string>

// The keyboard, mouse and window the benchmark plays the game through: keys
// held by the scenario, no mouse button, the cursor resting in the middle of
// a window of fixed size (the window the bench opens has that size too).
class BenchInput : public Input {
public:
    BenchInput(int width, int height);

    bool keyDown(int key) const override { return keys.count(key) != 0; }
    bool mouseButtonDown(int) const override { return false; }
    void cursorPos(double& x, double& y) const override;
    void setCursorPos(double x, double y) override;
    void windowSize(int& w, int& h) const override;
    void framebufferSize(int& w, int& h) const override;
    void setTitle(const std::string& newTitle) override { title = newTitle; }

    void press(int key) { keys.insert(key); }
    void release(int key) { keys.erase(key); }

    std::set<int> keys;
    std::string title;

private:
    int width;
    int height;
    double cursorX;
    double cursorY;
};
