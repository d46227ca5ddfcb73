#pragma once
#include <string>

// Everything the game asks of its window: held keys and mouse buttons, the
// cursor, the window's sizes and its title. Codes are GLFW's (GLFW_KEY_*,
// GLFW_MOUSE_BUTTON_*). The game reads a GLFW window through GlfwInput; tests
// hand in a scripted stand-in so that rules can be driven with exact states.
class Input {
public:
    virtual ~Input() = default;

    virtual bool keyDown(int key) const = 0;             // held this frame
    virtual bool mouseButtonDown(int button) const = 0;  // held this frame
    virtual void cursorPos(double& x, double& y) const = 0; // window coordinates, y down
    virtual void setCursorPos(double x, double y) = 0;
    virtual void windowSize(int& width, int& height) const = 0;      // screen coordinates
    virtual void framebufferSize(int& width, int& height) const = 0; // pixels
    virtual void setTitle(const std::string& title) = 0;
};
