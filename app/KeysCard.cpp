/*
 * Builds the two fixed lists of key lines, one for each meaning of Escape, and lets the keys held
 * in a frame decide whether the card is put away or shown.
 */
#include "app/KeysCard.h"

#include "scene/Input.h"

#include <utility>

namespace {

std::vector<KeyLine> linesWithEscape(const char* escapeAction)
{
    return {
        {"W S", "drive", {GLFW_KEY_W, GLFW_KEY_S}},
        {"A D", "turn the hull", {GLFW_KEY_A, GLFW_KEY_D}},
        {"J L", "turn the turret", {GLFW_KEY_J, GLFW_KEY_L}},
        {"I K", "raise, lower the gun", {GLFW_KEY_I, GLFW_KEY_K}},
        {"Space", "hold to charge, let go to fire", {GLFW_KEY_SPACE}},
        {"Enter", "end the turn", {GLFW_KEY_ENTER}},
        {"Arrows", "fly the camera", {}},
        {"1 2", "zoom", {}},
        {"Mouse", "look, zoom, fly", {}},
        {"F1-F9", "display switches", {}},
        {"M", "sound", {}},
        {"C X", "player 2, 1: person, easy, normal, hard", {}},
        {"H", "hold for these keys", {}},
        {"Esc", escapeAction, {}},
    };
}

} // namespace

const std::vector<KeyLine>& keysCardLines(EscapeKey escape)
{
    // Both lists are built on the first call and live until the program ends, so the returned
    // reference stays valid.
    static const std::vector<KeyLine> quits = linesWithEscape("quit");
    static const std::vector<KeyLine> pauses = linesWithEscape("pause menu");
    return escape == EscapeKey::Pauses ? pauses : quits;
}

KeysCard::KeysCard(std::vector<KeyLine> lines)
    : cardLines(std::move(lines))
{
}

void KeysCard::update(const Input& input)
{
    showKeyHeld = input.keyDown(ShowKey);
    // The flag is only set here, so letting go of the key does not bring the card back; that takes
    // putUp.
    for (const KeyLine& line : cardLines)
        for (const int code : line.playCodes)
            if (input.keyDown(code))
                putAway = true;
}
