#pragma once

// The game loop's clock: each frame's step is the time since the frame
// before. It starts (and restarts) at a reading taken when the frames are
// about to begin, so no step holds the start-up or the building of a new
// match: the first frame after start() steps by the time since start().
// Readings are seconds (glfwGetTime); a reading before the last one gives a
// step of 0, never a negative one. No GL, no window.
class FrameClock {
public:
    // The frames begin (again) at `now`.
    void start(double now) { previous = now; }
    // The step of the frame that reads `now`.
    double step(double now)
    {
        const double dt = now > previous ? now - previous : 0.0;
        if (now > previous)
            previous = now;
        return dt;
    }

private:
    double previous = 0.0;
};
