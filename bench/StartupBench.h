#pragma once

// Child process modes for start-up (see Report.h for the line protocol).
// Times are absolute readings of monotonicSeconds(), so that the bench can
// measure them from the moment it spawned the process.

// The game's start-up: window and context, world assembly, the GL state, then
// one frame of the game loop presented and finished. Reports "context",
// "world" and "first-frame".
int runStartupGame();

// The floor: the window and context only, one cleared frame presented and
// finished. Reports "context" and "first-frame".
int runStartupBare();

// The parts of world assembly one by one, each timed on its own (durations,
// "phase.<name>"): the same loader calls the world makes, on objects of the
// bench's own, then the whole world built again and its first frame.
int runStartupPhases();
