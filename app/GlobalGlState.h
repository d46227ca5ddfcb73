#pragma once

// The GL state the game sets once, after its world is built, and never
// changes again: depth test on (GL_LESS), alpha blending
// (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), a viewport of the whole
// `viewportWidth` x `viewportHeight` framebuffer in pixels, and a black,
// fully transparent clear colour. Needs a current context with GL loaded.
void setGlobalGlState(int viewportWidth, int viewportHeight);
