/*
 * Adapts a GLFW window to the Input interface, so that code reading keys, mouse and sizes needs no
 * GLFW window itself; the window is fixed at construction.
 */
#pragma once
#include "scene/Input.h"

struct GLFWwindow;

// Input read from a GLFW window by polling (no callbacks).
class GlfwInput : public Input {
public:
    explicit GlfwInput(GLFWwindow* window)
        : window(window)
    {
    }

    bool keyDown(int key) const override;
    bool mouseButtonDown(int button) const override;
    void cursorPos(double& x, double& y) const override;
    void setCursorPos(double x, double y) override;
    void windowSize(int& width, int& height) const override;
    void framebufferSize(int& width, int& height) const override;
    void setTitle(const std::string& title) override;

private:
    // Not owned: it must stay alive while this object is queried.
    GLFWwindow* window;
};
