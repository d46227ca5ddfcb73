#pragma once
#include <string>

class GamepadInput;

// GLFW's gamepads (its joysticks with a gamepad mapping) fed into a
// GamepadInput. Both need glfwInit.

// Extra mappings in SDL's format, one pad per line, read at start-up from
// the assets' root when the file is there.
inline constexpr const char* GamepadMappingsPath = "../gamecontrollerdb.txt";

// Adds the mappings in `path` to GLFW's built-in ones; a missing file adds
// nothing. A file that is there but cannot be read throws readFile's
// std::runtime_error ("Could not open file", "Could not read file"); GLFW
// refusing the text throws "Gamepad mappings are not usable".
void loadGamepadMappings(const std::string& path = GamepadMappingsPath);

// Once a frame, after glfwPollEvents: connects the pads that appeared,
// disconnects those that went away (their keys released) and hands every
// connected pad's keys to `pads`.
void pollGamepads(GamepadInput& pads);
