/*
 * Wraps a bench process's work in the life of one GLFW window. runInBenchWindow opens it, passes
 * it to the body and closes it; an open that fails cleans up before it throws, so the caller has
 * nothing to close.
 */
#include "bench/BenchWindow.h"

#include "gfx/Gl.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <exception>
#include <stdexcept>

GLFWwindow* openBenchWindow(bool loadGl)
{
    if (glfwInit() == GLFW_FALSE)
        throw std::runtime_error("Error on glfwInit");
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(BenchWidth, BenchHeight, "Brimvolley bench", nullptr, nullptr);
    if (window == nullptr) {
        glfwTerminate();
        throw std::runtime_error("Error on glfwCreateWindow");
    }
    // glewInit looks up its entry points through the current context, so this has to come first.
    glfwMakeContextCurrent(window);
    if (!loadGl)
        return window;
    if (glewInit() != GLEW_OK || !GLEW_VERSION_3_3) {
        closeBenchWindow(window);
        throw std::runtime_error("OpenGL 3.3 is not supported");
    }
    return window;
}

void closeBenchWindow(GLFWwindow* window)
{
    glfwDestroyWindow(window);
    glfwTerminate();
}

int runInBenchWindow(bool loadGl, const std::function<int(GLFWwindow*)>& body)
{
    // Still null after a failed open, which skips the close below.
    GLFWwindow* window = nullptr;
    int status = 1;
    try {
        window = openBenchWindow(loadGl);
        status = body(window);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench: %s\n", error.what());
        status = 1;
    }
    if (window != nullptr)
        closeBenchWindow(window);
    std::fflush(stdout);
    return status;
}
