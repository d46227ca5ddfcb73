#pragma once
#include "scene/Keys.h"

#include <bitset>

// The keys that play a turn, and a set of held keys by GLFW code.
//
// Game keys: W S (drive), A D (turn the hull), J L (turn the turret), I K
// (raise and lower the gun), Space (fire) and Enter (end the turn). Every
// other key (Escape, the function keys, the camera's arrows and 1 2, the
// mouse) belongs to whoever sits at the window, whoever plays the turn.
inline constexpr int GameKeyCodes[] = {GLFW_KEY_W, GLFW_KEY_S, GLFW_KEY_A,     GLFW_KEY_D,
                                       GLFW_KEY_J, GLFW_KEY_L, GLFW_KEY_I,     GLFW_KEY_K,
                                       GLFW_KEY_SPACE, GLFW_KEY_ENTER};

constexpr bool isGameKey(int key)
{
    for (const int code : GameKeyCodes)
        if (code == key)
            return true;
    return false;
}

// Held keys, indexed by GLFW key code (0 to GLFW_KEY_LAST).
using KeySet = std::bitset<GLFW_KEY_LAST + 1>;
