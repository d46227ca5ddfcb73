#pragma once
#include "app/TitleMenu.h"

#include <glm/vec2.hpp>

#include <optional>
#include <vector>

struct GLFWwindow;
class GamepadInput;

// What the menus hear, as events in the order they happened: menu keys, typed
// characters and mouse clicks. The keyboard and the mouse arrive through GLFW
// callbacks (so a tap shorter than a frame still counts), the gamepads by
// comparing their keys with the frame before (PadMenuKeys). Only the game
// started with --menu installs the callbacks; a plain start installs none.

// The menu key of GLFW key `key` pressed (GLFW_PRESS) or repeated
// (`repeat`): arrows, W/S/A/D (not while `typing` into a field: then they are
// letters), Enter and the keypad's Enter, Escape, Backspace. A repeat moves
// and erases only; it never accepts or goes back. Nothing for other keys.
std::optional<MenuKey> menuKeyOf(int key, bool repeat, bool typing);

// The gamepads' menu keys: the d-pad (which the pads hold as the arrow keys)
// moves, A (Space) accepts, B or Start (Enter) goes back. Each key counts
// once, in the frame its pad first holds it.
class PadMenuKeys {
public:
    // `held(key)` says whether a pad holds GLFW key `key` this frame.
    template <typename Held> std::vector<MenuKey> update(Held&& held)
    {
        std::vector<MenuKey> pressed;
        for (std::size_t k = 0; k < Keys.size(); ++k) {
            const bool now = held(Keys[k].first);
            if (now && !was[k])
                pressed.push_back(Keys[k].second);
            was[k] = now;
        }
        return pressed;
    }

private:
    static const std::vector<std::pair<int, MenuKey>> Keys;
    std::vector<bool> was = std::vector<bool>(Keys.size(), false);
};

struct MenuEvent {
    enum class Kind { Key, Character, Click };
    Kind kind = Kind::Key;
    MenuKey key = MenuKey::Accept;
    char32_t character = 0;
    glm::vec2 at{0.0f}; // a click's framebuffer pixel
};

// The window's menu events. Installs its key, character and mouse-button
// callbacks on construction (the window's user pointer is this object) and
// takes them away on destruction. Needs glfwInit and the window for its whole
// life; not copyable or movable.
class MenuInput {
public:
    explicit MenuInput(GLFWwindow* window);
    ~MenuInput();
    MenuInput(const MenuInput&) = delete;
    MenuInput& operator=(const MenuInput&) = delete;

    // Whether the keys W, S, A and D type letters now (a text field is selected).
    void setTyping(bool on) { typing = on; }
    // The events since the last call, the pads' after the window's.
    std::vector<MenuEvent> take(const GamepadInput& pads);
    // The cursor in framebuffer pixels, when it moved since the last call.
    std::optional<glm::vec2> cursorMoved();

private:
    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void onCharacter(GLFWwindow* window, unsigned codepoint);
    static void onMouseButton(GLFWwindow* window, int button, int action, int mods);
    glm::vec2 cursor() const;

    GLFWwindow* window;
    bool typing = false;
    std::vector<MenuEvent> events;
    PadMenuKeys pads;
    std::optional<glm::vec2> lastCursor;
};
