/*
 * Asks OpenAL for one source name and throws if it reports an error.
 */
#include "audio/AlSource.h"

#include <stdexcept>

AlSource::AlSource()
{
    alGetError();
    ALuint made = 0;
    alGenSources(1, &made);
    if (alGetError() != AL_NO_ERROR)
        throw std::runtime_error("the audio device refused a voice");
    name = AlName<alDeleteSources>(made);
}
