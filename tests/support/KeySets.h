#pragma once
#include "game/GameKeys.h"

#include <initializer_list>

// The set of held keys with exactly these GLFW key codes.
inline KeySet keysOf(std::initializer_list<int> codes)
{
    KeySet keys;
    for (const int code : codes)
        keys.set(code);
    return keys;
}
