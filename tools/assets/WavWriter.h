#pragma once
#include <vector>

// Encodes a RIFF WAVE file: one channel of 16-bit PCM samples at
// `sampleRate`, a 44-byte header (RIFF, "fmt " of 16 bytes, data) followed
// by the samples, little-endian. Each value in [-1, 1] becomes
// round(value * 32767); values beyond are clipped, not-a-number is 0. Throws
// std::invalid_argument for a sample rate of 0 or below.
std::vector<unsigned char> encodeWav(int sampleRate, const std::vector<float>& samples);
