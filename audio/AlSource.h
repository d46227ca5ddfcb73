#pragma once
#include "audio/AlName.h"

// One OpenAL source (a voice). Needs the AlDevice's context current from
// construction to destruction; deleting it stops it and lets go of its
// buffer.
//
// Sole owner of its name: not copyable; moving empties the source (name 0,
// deletes nothing). Throws std::runtime_error "the audio device refused a
// voice" when OpenAL has no source left.
class AlSource {
public:
    AlSource();

    ALuint id() const { return name.get(); }

private:
    AlName<alDeleteSources> name;
};
