#pragma once
#include "audio/AlName.h"

struct SoundSamples;

// One OpenAL buffer holding a sound's samples (mono, 16 bits). Needs the
// AlDevice's context current from construction to destruction, and no
// source may hold the buffer when it goes.
//
// Sole owner of its name: not copyable; moving empties the source (name 0,
// deletes nothing). Throws std::runtime_error "the audio device refused a
// sound buffer" when OpenAL reports an error (no name is left behind).
class AlBuffer {
public:
    explicit AlBuffer(const SoundSamples& sound);

    ALuint id() const { return name.get(); }

private:
    AlName<alDeleteBuffers> name;
};
