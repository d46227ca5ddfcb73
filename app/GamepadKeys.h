#pragma once
#include "game/GameKeys.h"

// What a gamepad means to the game: the keys (GLFW_KEY_*) its sticks and
// buttons hold, read from one GLFW gamepad state (GLFW's standard layout).
//
//   left stick forward / back        W / S   (drive)
//   left stick left / right          A / D   (turn the hull)
//   right stick left / right         J / L   (turn the turret)
//   right stick up / down            I / K   (raise, lower the gun)
//   A, or the right trigger          Space   (hold to charge, let go to fire)
//   B, or Start                      Enter   (end the turn)
//   Back                             H       (hold: the keys card)
//   D-pad up / down / left / right   the arrow keys (fly the camera)
//
// A stick holds a key only while it stands more than GamepadDeadZone away
// from the centre along that axis (at exactly the dead zone it holds
// nothing); a trigger holds Space once it is pressed past GamepadDeadZone of
// its travel. No GLFW call: a pure function of the state.
inline constexpr float GamepadDeadZone = 0.25f;

KeySet gamepadKeys(const GLFWgamepadstate& pad);
