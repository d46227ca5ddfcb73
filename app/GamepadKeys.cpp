/*
 * Builds a fresh key set from one gamepad state, using one table for stick axes and one for
 * buttons, with the right trigger tested apart. Keys are set and not cleared along the way, so
 * controls that share a key, such as A and the trigger, combine as an "or".
 */
#include "app/GamepadKeys.h"

namespace {

// GLFW's triggers rest at -1 and read +1 fully pressed.
constexpr float TriggerHeld = -1.0f + 2.0f * GamepadDeadZone;

struct AxisKeys {
    int axis;
    int negative; // held below -GamepadDeadZone (stick left, or up: GLFW's y grows downwards)
    int positive; // held above +GamepadDeadZone
};

constexpr AxisKeys StickKeys[] = {
    {GLFW_GAMEPAD_AXIS_LEFT_Y, GLFW_KEY_W, GLFW_KEY_S},
    {GLFW_GAMEPAD_AXIS_LEFT_X, GLFW_KEY_A, GLFW_KEY_D},
    {GLFW_GAMEPAD_AXIS_RIGHT_X, GLFW_KEY_J, GLFW_KEY_L},
    {GLFW_GAMEPAD_AXIS_RIGHT_Y, GLFW_KEY_I, GLFW_KEY_K},
};

struct ButtonKey {
    int button;
    int key;
};

constexpr ButtonKey ButtonKeys[] = {
    {GLFW_GAMEPAD_BUTTON_A, GLFW_KEY_SPACE},       {GLFW_GAMEPAD_BUTTON_B, GLFW_KEY_ENTER},
    {GLFW_GAMEPAD_BUTTON_START, GLFW_KEY_ENTER},   {GLFW_GAMEPAD_BUTTON_BACK, GLFW_KEY_H},
    {GLFW_GAMEPAD_BUTTON_DPAD_UP, GLFW_KEY_UP},    {GLFW_GAMEPAD_BUTTON_DPAD_DOWN, GLFW_KEY_DOWN},
    {GLFW_GAMEPAD_BUTTON_DPAD_LEFT, GLFW_KEY_LEFT}, {GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, GLFW_KEY_RIGHT},
};

} // namespace

KeySet gamepadKeys(const GLFWgamepadstate& pad)
{
    KeySet keys;
    for (const AxisKeys& stick : StickKeys) {
        const float value = pad.axes[stick.axis];
        // Both tests are strict: 0.25 on the left Y axis holds nothing, while 0.3 holds S and -0.3
        // holds W.
        if (value < -GamepadDeadZone)
            keys.set(stick.negative);
        if (value > GamepadDeadZone)
            keys.set(stick.positive);
    }
    for (const ButtonKey& b : ButtonKeys)
        if (pad.buttons[b.button] == GLFW_PRESS)
            keys.set(b.key);
    // The threshold is -1 + 2 * 0.25 = -0.5. A trigger rests at -1, which the stick test would
    // take for a full negative push.
    if (pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] > TriggerHeld)
        keys.set(GLFW_KEY_SPACE);
    return keys;
}
