#pragma once
#include <cstddef>

// The game's sounds. Each is read from one file in the sound folder and
// played by one voice of its own, so a sound never overlaps itself.
enum class Sound : unsigned {
    Engine,  // loop: the active tank's engine while it drives or turns
    Servo,   // loop: turret and gun drives
    Charge,  // loop: steady tone raised by pitch while a shot charges
    Report,  // once: the cannon at launch
    Whistle, // loop: the shell in flight
    Blast,   // once: a strike on dry ground
    Splash,  // once: a strike where the ground lies under water
    Bubbles, // loop: the active tank sinking
    Chime,   // once: the turn passes
    Fanfare, // once: the match is decided
};

constexpr std::size_t SoundCount = 10;

// Where the game reads its sounds, relative to its working directory.
constexpr const char* SoundFolder = "../sound/";

// The file of each sound inside the sound folder, in the order of Sound.
// Any format libsndfile reads will do under these names (the content
// decides, not the extension).
constexpr const char* SoundFileNames[SoundCount] = {
    "engine.wav", "servo.wav", "charge.wav",  "report.wav", "whistle.wav",
    "blast.wav",  "splash.wav", "bubbles.wav", "chime.wav",  "fanfare.wav",
};

constexpr std::size_t soundIndex(Sound sound) { return static_cast<std::size_t>(sound); }
