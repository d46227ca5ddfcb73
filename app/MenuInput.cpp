/*
 * Collects what the menus hear from one window: static GLFW callbacks find their object through
 * the window's user pointer and append events to a queue, and take() empties that queue and adds
 * the gamepads' new presses. Key presses first pass menuKeyOf, which drops what a menu must not
 * hear. Clicks and cursor positions are turned into framebuffer pixels, the unit of the menu
 * layout.
 */
#include "app/MenuInput.h"

#include "app/GamepadInput.h"
#include "scene/Keys.h"

// The order here is the order of the events when several keys go down in one frame. Each
// PadMenuKeys sizes its memory from this list when it is built, so it must be built after the
// list.
const std::vector<std::pair<int, MenuKey>> PadMenuKeys::Keys = {
    {GLFW_KEY_UP, MenuKey::Up},       {GLFW_KEY_DOWN, MenuKey::Down},  {GLFW_KEY_LEFT, MenuKey::Left},
    {GLFW_KEY_RIGHT, MenuKey::Right}, {GLFW_KEY_SPACE, MenuKey::Accept}, {GLFW_KEY_ENTER, MenuKey::Back},
};

std::optional<MenuKey> menuKeyOf(int key, bool repeat, bool typing)
{
    // Arrows and Backspace return at once, so they work while typing and when repeated; the other
    // keys are held back for the check at the end.
    std::optional<MenuKey> menuKey;
    switch (key) {
    case GLFW_KEY_UP:
        return MenuKey::Up;
    case GLFW_KEY_DOWN:
        return MenuKey::Down;
    case GLFW_KEY_LEFT:
        return MenuKey::Left;
    case GLFW_KEY_RIGHT:
        return MenuKey::Right;
    case GLFW_KEY_BACKSPACE:
        return MenuKey::Erase;
    case GLFW_KEY_W:
        menuKey = MenuKey::Up;
        break;
    case GLFW_KEY_S:
        menuKey = MenuKey::Down;
        break;
    case GLFW_KEY_A:
        menuKey = MenuKey::Left;
        break;
    case GLFW_KEY_D:
        menuKey = MenuKey::Right;
        break;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER:
        menuKey = MenuKey::Accept;
        break;
    case GLFW_KEY_ESCAPE:
        menuKey = MenuKey::Back;
        break;
    default:
        return std::nullopt;
    }
    const bool letter = key == GLFW_KEY_W || key == GLFW_KEY_S || key == GLFW_KEY_A || key == GLFW_KEY_D;
    // A held W gives Up again and again, but a held Enter accepts once. While typing, W gives
    // nothing here and arrives through onCharacter as a letter.
    if ((letter && typing) || (repeat && !letter))
        return std::nullopt;
    return menuKey;
}

MenuInput::MenuInput(GLFWwindow* window)
    : window(window)
{
    // The callbacks cast this pointer back, so the object must stay at its address while they are
    // installed.
    glfwSetWindowUserPointer(window, this);
    glfwSetKeyCallback(window, &MenuInput::onKey);
    glfwSetCharCallback(window, &MenuInput::onCharacter);
    glfwSetMouseButtonCallback(window, &MenuInput::onMouseButton);
}

MenuInput::~MenuInput()
{
    glfwSetKeyCallback(window, nullptr);
    glfwSetCharCallback(window, nullptr);
    glfwSetMouseButtonCallback(window, nullptr);
    glfwSetWindowUserPointer(window, nullptr);
}

void MenuInput::onKey(GLFWwindow* window, int key, int, int action, int)
{
    auto* self = static_cast<MenuInput*>(glfwGetWindowUserPointer(window));
    if (self == nullptr || action == GLFW_RELEASE)
        return;
    if (const std::optional<MenuKey> menuKey = menuKeyOf(key, action == GLFW_REPEAT, self->typing))
        self->events.push_back(MenuEvent{MenuEvent::Kind::Key, *menuKey});
}

void MenuInput::onCharacter(GLFWwindow* window, unsigned codepoint)
{
    auto* self = static_cast<MenuInput*>(glfwGetWindowUserPointer(window));
    if (self != nullptr)
        self->events.push_back(MenuEvent{MenuEvent::Kind::Character, MenuKey::Accept, char32_t(codepoint)});
}

void MenuInput::onMouseButton(GLFWwindow* window, int button, int action, int)
{
    auto* self = static_cast<MenuInput*>(glfwGetWindowUserPointer(window));
    if (self != nullptr && button == GLFW_MOUSE_BUTTON_LEFT && action == GLFW_PRESS)
        self->events.push_back(MenuEvent{MenuEvent::Kind::Click, MenuKey::Accept, 0, self->cursor()});
}

glm::vec2 MenuInput::cursor() const
{
    double x = 0.0;
    double y = 0.0;
    glfwGetCursorPos(window, &x, &y);
    int windowWidth = 0;
    int windowHeight = 0;
    int width = 0;
    int height = 0;
    glfwGetWindowSize(window, &windowWidth, &windowHeight);
    glfwGetFramebufferSize(window, &width, &height);
    // Window coordinates to framebuffer pixels (they differ on high-density screens).
    const float sx = windowWidth > 0 ? float(width) / float(windowWidth) : 1.0f;
    // With a window 800 wide and a framebuffer 1600 wide, x = 100 becomes 200. A window of size 0
    // keeps the factor 1 instead of dividing by zero.
    const float sy = windowHeight > 0 ? float(height) / float(windowHeight) : 1.0f;
    return glm::vec2(float(x) * sx, float(y) * sy);
}

std::vector<MenuEvent> MenuInput::take(const GamepadInput& gamepads)
{
    std::vector<MenuEvent> taken;
    taken.swap(events);
    // Pads are compared with the previous call, so a press that begins and ends between two calls
    // is not seen.
    for (const MenuKey key : pads.update([&](int code) { return gamepads.padHolds(code); }))
        taken.push_back(MenuEvent{MenuEvent::Kind::Key, key});
    return taken;
}

std::optional<glm::vec2> MenuInput::cursorMoved()
{
    const glm::vec2 now = cursor();
    // The first call only records the position and reports no move.
    const bool moved = lastCursor.has_value() && *lastCursor != now;
    lastCursor = now;
    return moved ? std::optional<glm::vec2>(now) : std::nullopt;
}
