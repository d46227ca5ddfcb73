#include "app/GlfwGamepads.h"

#include "app/GamepadInput.h"
#include "app/GamepadKeys.h"
#include "gfx/ReadFile.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

void loadGamepadMappings(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return;
    std::vector<char> bytes;
    readFile(path, bytes);
    bytes.push_back('\0');
    if (glfwUpdateGamepadMappings(bytes.data()) == GLFW_FALSE)
        throw std::runtime_error("Gamepad mappings are not usable");
}

void pollGamepads(GamepadInput& pads)
{
    for (int id = GLFW_JOYSTICK_1; id <= GLFW_JOYSTICK_LAST; ++id) {
        GLFWgamepadstate state;
        // False for an absent joystick and for one without a gamepad mapping.
        if (glfwGetGamepadState(id, &state) == GLFW_TRUE) {
            if (!pads.connected(id)) {
                const char* name = glfwGetGamepadName(id);
                pads.connect(id, name != nullptr ? name : "unnamed gamepad");
            }
            pads.hold(id, gamepadKeys(state));
        } else {
            pads.disconnect(id);
        }
    }
}
