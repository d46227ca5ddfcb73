#pragma once
struct GLFWwindow;

// The hidden 800 x 600 window whose GL context every GL test in this process
// shares. Created once by the GL test main before any test runs.
GLFWwindow* testWindow();

// Reads and clears every pending GL error; returns the first one (0 if none).
unsigned takeGlError();
