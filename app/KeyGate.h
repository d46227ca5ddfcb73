#pragma once
#include "scene/ForwardingInput.h"

// The window's keys and mouse buttons, or none while closed: a menu over the
// field keeps them from the world behind it (the camera, the tanks, the
// function keys, M, C and X). Everything else passes through. Open at the
// start.
class KeyGate : public ForwardingInput {
public:
    using ForwardingInput::ForwardingInput;

    void setOpen(bool on) { open = on; }
    bool isOpen() const { return open; }

    bool keyDown(int key) const override { return open && window->keyDown(key); }
    bool mouseButtonDown(int button) const override { return open && window->mouseButtonDown(button); }

private:
    bool open = true;
};
