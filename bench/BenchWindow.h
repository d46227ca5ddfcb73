#pragma once
#include <functional>

struct GLFWwindow;

// The window every bench process draws into: the game's 800 x 600, hidden.
constexpr int BenchWidth = 800;
constexpr int BenchHeight = 600;

// glfwInit, a hidden BenchWidth x BenchHeight window with the driver's default
// context (no version or profile hints, as the game), made current, and
// glewInit with an OpenGL 3.3 check. Throws std::runtime_error on failure.
// `loadGl` false skips GLEW (the bare program needs only GL 1.1 calls).
GLFWwindow* openBenchWindow(bool loadGl = true);
// glfwDestroyWindow and glfwTerminate.
void closeBenchWindow(GLFWwindow* window);

// Runs `body` in a bench window (openBenchWindow(loadGl)) and returns its
// status. Any std::exception on the way is printed as "bench: <what>" on
// standard error and gives status 1. The window is closed and standard output
// flushed in every case.
int runInBenchWindow(bool loadGl, const std::function<int(GLFWwindow*)>& body);
