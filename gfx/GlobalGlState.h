#pragma once

// The GL state the game sets once, after its world is built: depth test on
// (GL_LESS), alpha blending (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), a
// viewport of the whole `viewportWidth` x `viewportHeight` framebuffer in
// pixels, and a black, fully transparent clear colour. Needs a current
// context with GL loaded.
//
// Not all of it holds for the whole run. The depth test, the blending and the
// clear colour do. The viewport does not: every frame the sun's shadow pass
// sets it to the shadow map's size and then to the window's framebuffer size
// (Sun::render), so the lit pass draws at the framebuffer's size. The polygon
// mode, filled at the start, is switched by the wire-frame option (F3,
// DisplayOptions); the overlay sets its own state and restores it
// (Overlay::draw).
void setGlobalGlState(int viewportWidth, int viewportHeight);
