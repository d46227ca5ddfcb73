/*
 * Uploads one sound's 16-bit mono samples into a new OpenAL buffer, checking for errors after
 * creation and again after the upload.
 */
#include "audio/AlBuffer.h"

#include "audio/SoundFile.h"

#include <stdexcept>

namespace {
const char* const Refused = "the audio device refused a sound buffer";
}

AlBuffer::AlBuffer(const SoundSamples& sound)
{
    // Drops any older error, so the check below judges alGenBuffers alone.
    alGetError();
    ALuint made = 0;
    alGenBuffers(1, &made);
    if (alGetError() != AL_NO_ERROR)
        throw std::runtime_error(Refused);
    name = AlName<alDeleteBuffers>(made);
    const auto bytes = static_cast<ALsizei>(sound.samples.size() * sizeof(sound.samples[0]));
    alBufferData(made, AL_FORMAT_MONO16, sound.samples.data(), bytes, sound.sampleRate);
    if (alGetError() != AL_NO_ERROR)
        throw std::runtime_error(Refused); // `name` deletes the buffer
}
