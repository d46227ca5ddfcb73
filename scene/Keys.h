#pragma once
// GLFW's key and mouse-button codes, without GLFW's GL header.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
