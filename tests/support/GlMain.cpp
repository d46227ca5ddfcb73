// main() for GL tests: one hidden window and context for the whole process.
#include "gfx/Gl.h"
#include "gfx/GlDriverPin.h"
#include "scene/Keys.h"

#include <gtest/gtest.h>

#include <cstdio>

void setTestWindow(GLFWwindow* w);

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (glfwInit() == GLFW_FALSE) {
        std::fprintf(stderr, "GL tests need a display: glfwInit failed\n");
        return 1;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(800, 600, "Brimvolley tests", nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "GL tests: glfwCreateWindow failed\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    pinGlDriver();
    if (glewInit() != GLEW_OK || !GLEW_VERSION_3_3) {
        std::fprintf(stderr, "GL tests: no OpenGL 3.3\n");
        glfwTerminate();
        return 1;
    }
    glGetError(); // GLEW's init may leave GL_INVALID_ENUM behind on core contexts
    setTestWindow(window);
    const int result = RUN_ALL_TESTS();
    glfwDestroyWindow(window);
    glfwTerminate();
    return result;
}
