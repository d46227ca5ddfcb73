/*
 * Forwards the input queries and the cursor and title changes straight to GLFW for one window,
 * keeping no copy of the state. Key and button answers are as fresh as the last event processing,
 * so glfwPollEvents has to run between frames.
 */
#include "app/GlfwInput.h"

#include "scene/Keys.h"

bool GlfwInput::keyDown(int key) const { return glfwGetKey(window, key) == GLFW_PRESS; }

bool GlfwInput::mouseButtonDown(int button) const { return glfwGetMouseButton(window, button) == GLFW_PRESS; }

void GlfwInput::cursorPos(double& x, double& y) const { glfwGetCursorPos(window, &x, &y); }

void GlfwInput::setCursorPos(double x, double y) { glfwSetCursorPos(window, x, y); }

void GlfwInput::windowSize(int& width, int& height) const { glfwGetWindowSize(window, &width, &height); }

void GlfwInput::framebufferSize(int& width, int& height) const { glfwGetFramebufferSize(window, &width, &height); }

void GlfwInput::setTitle(const std::string& title) { glfwSetWindowTitle(window, title.c_str()); }
