#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A sound as the game plays it: one channel of 16-bit samples.
struct SoundSamples {
    int sampleRate = 0; // samples per second
    std::vector<std::int16_t> samples;
};

// The longest sound a file may hold; longer files are refused.
constexpr double MaxSoundSeconds = 60.0;

// Reads a sound file with libsndfile in any format it knows (WAV, FLAC, Ogg
// Vorbis, ...; the content decides, not the name). Several channels are
// averaged into one, so that the sound can be placed in the world. Throws
// std::runtime_error when the file is missing or unreadable ("Could not read
// sound file: " and libsndfile's reason), holds no samples ("Sound file holds
// no samples") or more than MaxSoundSeconds ("Sound file is longer than 60
// seconds"). Neither the header's length nor its channel count is trusted
// for memory: the samples are read in pieces.
SoundSamples readSoundFile(const std::string& path);
