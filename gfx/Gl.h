#pragma once
// The one way game code reaches OpenGL: GLEW first, so that no other header
// pulls in the system's GL 1.x header before it.
#include <GL/glew.h>
