#pragma once

// Keeps the OpenGL driver that the current context loaded (Mesa's *_dri.so)
// in memory until the process exits. glfwTerminate unloads it, and then
// LeakSanitizer's report at exit can no longer name the driver's own
// allocations ("unknown module"), so they cannot be suppressed by library.
// Call after a context has been made current. Only sanitizer builds
// (BRIMVOLLEY_PIN_GL_DRIVER defined) do anything; elsewhere it is a no-op.
void pinGlDriver();
