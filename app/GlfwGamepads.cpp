/*
 * Loads gamepad mappings into GLFW and passes the state of its joysticks to a GamepadInput. Both
 * loaders read a file into bytes and share updateMappings, which collects GLFW's complaints about
 * single lines and throws when the whole text is refused; the player's loader turns that exception
 * into a line of output. Mappings should be loaded before polling, because pollGamepads treats a
 * joystick without one as no pad at all.
 */
#include "app/GlfwGamepads.h"

#include "app/GamepadInput.h"
#include "app/GamepadKeys.h"
#include "gfx/ReadFile.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// What GLFW reported while it read a mappings text (it has one callback for
// the whole process: ours stands only for that call).
std::vector<std::string>& refusedLines()
{
    // GLFW's error callback carries no user pointer, so the messages have to reach updateMappings
    // through static storage.
    static std::vector<std::string> lines;
    return lines;
}

void collectRefusal(int, const char* description)
{
    refusedLines().push_back(description != nullptr ? description : "no reason given");
}

void updateMappings(const std::string& path, std::vector<char> bytes, std::ostream& errors)
{
    // GLFW expects a C string, and the bytes read from the file need a terminator.
    bytes.push_back('\0');
    refusedLines().clear();
    const GLFWerrorfun previous = glfwSetErrorCallback(collectRefusal);
    const int accepted = glfwUpdateGamepadMappings(bytes.data());
    // Put back before the result is tested, so that the throw below cannot leave our collector
    // installed.
    glfwSetErrorCallback(previous);
    if (accepted == GLFW_FALSE)
        throw std::runtime_error("Gamepad mappings are not usable");
    const std::vector<std::string> refused = std::move(refusedLines());
    // A moved-from vector has an unspecified content, so it is emptied explicitly.
    refusedLines().clear();
    if (!refused.empty())
        errors << "Gamepad mappings in " << path << ": " << refused.size()
               << (refused.size() == 1 ? " line refused, " : " lines refused, the first: ") << refused.front()
               << std::endl;
}

} // namespace

std::string userGamepadMappingsPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/brimvolley/gamecontrollerdb.txt";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string(home) + "/.config/brimvolley/gamecontrollerdb.txt";
    return {};
}

void loadGamepadMappings(const std::string& path, std::ostream& errors)
{
    std::error_code error;
    // With the error_code overload a failed check gives false instead of throwing, so a path that
    // cannot be examined counts as missing.
    if (!std::filesystem::exists(path, error))
        return;
    std::vector<char> bytes;
    readFile(path, bytes);
    updateMappings(path, std::move(bytes), errors);
}

void addPlayerGamepadMappings(const std::string& path, std::ostream& errors, bool mustExist)
{
    if (path.empty())
        return;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        if (mustExist)
            errors << "Gamepad mappings in " << path << ": no such file" << std::endl;
        return;
    }
    try {
        std::vector<char> bytes;
        readFile(path, bytes);
        updateMappings(path, std::move(bytes), errors);
    } catch (const std::runtime_error& failure) {
        errors << "Gamepad mappings in " << path << ": " << failure.what() << std::endl;
    }
}

void pollGamepads(GamepadInput& pads)
{
    for (int id = GLFW_JOYSTICK_1; id <= GLFW_JOYSTICK_LAST; ++id) {
        GLFWgamepadstate state;
        // False for an absent joystick and for one without a gamepad mapping.
        if (glfwGetGamepadState(id, &state) == GLFW_TRUE) {
            // Name and GUID are fetched on first sight only. Connecting has to come before hold,
            // which ignores an unknown id.
            if (!pads.connected(id)) {
                const char* name = glfwGetGamepadName(id);
                const char* guid = glfwGetJoystickGUID(id);
                pads.connect(id, name != nullptr ? name : "unnamed gamepad", guid != nullptr ? guid : "");
            }
            pads.hold(id, gamepadKeys(state));
        } else {
            // Runs on each poll for an id without a usable pad; it has no effect unless that id
            // was connected. A pad that loses its mapping while plugged in also ends up here.
            pads.disconnect(id);
            if (glfwJoystickPresent(id) == GLFW_TRUE) {
                const char* name = glfwGetJoystickName(id);
                const char* guid = glfwGetJoystickGUID(id);
                pads.unmapped(id, name != nullptr ? name : "unnamed joystick", guid != nullptr ? guid : "");
            } else {
                // The empty name forgets the id, so the next unmapped joystick in this slot is
                // reported again.
                pads.unmapped(id, {}, {});
            }
        }
    }
}
