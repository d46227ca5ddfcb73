#pragma once
#include "audio/Sound.h"

#include <vector>

// The game's sound effects, synthesised from fixed seeds (the same samples
// on every run): additive tones, filtered noise and envelopes.
//
// One-shots rise from and fall back to silence through short fades. Loops
// are exactly periodic: every tone completes whole cycles and every noise
// is filtered as a circle, so the last sample runs into the first without
// a click. Peaks stay below full scale.

constexpr int SoundSampleRate = 22050; // samples per second, one channel

struct SynthesisedSound {
    std::vector<float> samples; // in [-1, 1] at SoundSampleRate
    bool loop = false;          // made to repeat seamlessly
};

SynthesisedSound synthesiseSound(Sound sound);
