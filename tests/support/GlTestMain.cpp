/*
 * Keeps the window that main hands over for the tests to share, and empties the queue of pending
 * GL errors.
 */
#include "support/GlContext.h"

#include "gfx/Gl.h"
#include "scene/Keys.h"

namespace {
GLFWwindow* window = nullptr;
}

void setTestWindow(GLFWwindow* w) { window = w; }

GLFWwindow* testWindow() { return window; }

unsigned takeGlError()
{
    unsigned first = GL_NO_ERROR;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        if (first == GL_NO_ERROR)
            first = e;
    return first;
}
