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

// World assembly step by step (durations "phase.<name>" and resident memory
// added "memory.<name>" for each of World::build's named steps, reported
// through its observer), then the whole assembly ("phase.world-build", which
// holds the others) and the first two frames of the game loop.
int runStartupPhases();
