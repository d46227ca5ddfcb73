#pragma once
#include <iostream>
#include <string>

class GamepadInput;

// GLFW's gamepads (its joysticks with a gamepad mapping) fed into a
// GamepadInput. Both need glfwInit.

// Extra mappings in SDL's format, one pad per line, read at start-up from
// the assets' root when the file is there.
inline constexpr const char* GamepadMappingsPath = "../gamecontrollerdb.txt";

// The player's own extra mappings: "$XDG_CONFIG_HOME/brimvolley/
// gamecontrollerdb.txt" ("~/.config/..." when XDG_CONFIG_HOME is unset or not
// absolute); empty when HOME is unset too.
std::string userGamepadMappingsPath();

// Adds the mappings in `path` to GLFW's built-in ones; a missing file adds
// nothing. A file that is there but cannot be read throws readFile's
// std::runtime_error ("Could not open file", "Could not read file"); GLFW
// refusing the text throws "Gamepad mappings are not usable". Lines GLFW
// refuses one by one (it reports them only to its error callback) are
// skipped and named in one line on `errors`:
// "Gamepad mappings in PATH: N lines refused, the first: GLFW'S REASON".
void loadGamepadMappings(const std::string& path = GamepadMappingsPath, std::ostream& errors = std::cerr);

// As loadGamepadMappings, for a file the player keeps: never throws; a file
// that cannot be read or is refused as a whole gives one line on `errors`
// ("Gamepad mappings in PATH: REASON"); a missing file says so only when
// `mustExist`.
void addPlayerGamepadMappings(const std::string& path, std::ostream& errors = std::cerr, bool mustExist = false);

// Once a frame, after glfwPollEvents: connects the pads that appeared (with
// their GUIDs, so that each keeps its seat), disconnects those that went away
// (their keys released), hands every connected pad's keys to `pads`, and
// names once each joystick that has no gamepad mapping.
void pollGamepads(GamepadInput& pads);
