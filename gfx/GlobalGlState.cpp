/*
 * Writes depth test, blending, viewport and clear colour straight into the current context,
 * keeping no copy.
 */
#include "gfx/GlobalGlState.h"

#include "gfx/Gl.h"

void setGlobalGlState(int viewportWidth, int viewportHeight)
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, viewportWidth, viewportHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}
