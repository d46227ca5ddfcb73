#pragma once
#include <string>
#include <vector>

// Child process modes that play the real game in the bench window and report
// per-frame times (see Report.h for the line protocol).
//
// Situations, each from a freshly built world at the start view, driven
// through the input seam with a fixed frame step of 1/30 s:
//   "empty"        no world: clear and swap only
//   "idle"         nothing pressed
//   "driving"      the first tank drives (S, then W, in legs of 3 s, on dry
//                  ground), emitting track marks
//   "shell"        a shell in flight: Space held 0.4 s then released; as soon
//                  as it lands, the next tank fires the same way
//   "marks"        the track-mark pool kept full (about 1,000 live marks)
//   "marks+shell"  both of the last two
//   "computer"     the computer plays both tanks (C and X) at the normal
//                  level; its plain frames also report the frame's computer
//                  step ("computer")
//   "computer-easy", "computer-hard"  the same at the easy, the hard level
//                  (not in the default run)
//   "blast+marks"  the full track-mark pool and a strike on dry ground in
//                  view every second, handed to the strike effects as the
//                  match reports one (burst, flash, scorch marks piling up)
//   "sky"          nothing pressed, the camera looking 60 degrees up: the
//                  sky fills the picture
//   "menu"         "idle" with the title menu drawn over it (its screen
//                  built each frame, as the menu does); the plain and the
//                  split frames come in blocks of 16 with the menu and 16
//                  without it ("frame.without-menu", "overlay.without-menu"),
//                  so that both kinds share whatever else the machine does
//                  (the first frame of each block, which repaints the
//                  overlay's picture, is not counted);
//                  after the frames, Play again is timed PlayAgainRuns
//                  times: a new match built on the world and its first
//                  frame presented ("play-again")
//
// Each situation warms up, then runs `frames` plain frames (the game's own
// frame, rendering finished with glFinish before the clock is read), then
// `frames` split frames (a glFinish after each part). With `perObject`, a
// further set of frames finishes after every top-level object's draw in each
// pass. Every frame is the game's own (app/Frame.h); the split and the
// per-object figures come from a RenderProbe at the boundaries of its real
// steps and passes. Returns the process exit status.
int runFrameBench(const std::string& situation, int frames, bool perObject);

// The same situation (not "empty") played in one process by one world per
// folder of `roots` (each a working directory whose "../shader" and
// "../texture" hold a variant of the assets), frame by frame in turn, so that
// the variants share whatever else the machine is doing. Reports the keys of
// runFrameBench, per-object ones included, each prefixed with the world's
// index and a colon ("0:frame", "1:frame", ...).
int runFrameComparison(const std::string& situation, int frames, const std::vector<std::string>& roots);

// True for the situation names above.
bool isSituation(const std::string& name);

// Child process mode for comparing asset or shader variants by eye or by
// script: builds the world, plays a few idle frames of the game, and writes
// the last picture as a binary PPM to `path`. `view` places the camera:
// "game" keeps the start view, "top" looks straight down on the whole map
// from high over its centre, "overview" looks at the centre from high over
// the southern edge. Returns the process exit status (2 for an unknown view).
int runPicture(const std::string& path, const std::string& view);

// True for the view names of runPicture.
bool isPictureView(const std::string& name);
