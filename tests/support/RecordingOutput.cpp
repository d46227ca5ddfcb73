/*
 * Turns each sound call into state that a test can read back: a voice per sound, the listener, and
 * a log of plays and stops in order. Changes of gain, pitch and position leave no entry in that
 * log. A value that fails its check only raises notFinite, and the earlier value stays.
 */
#include "support/RecordingOutput.h"

#include <cmath>

namespace {
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}

const char* soundName(Sound sound)
{
    // Must follow the order of soundIndex, since a name is found by index alone; a list that is
    // too short would still compile and leave null names.
    static const char* const names[SoundCount] = {"Engine", "Servo",   "Charge",  "Report", "Whistle",
                                                  "Blast",  "Splash", "Bubbles", "Chime",  "Fanfare"};
    return names[soundIndex(sound)];
}

void RecordingOutput::play(Sound sound, bool loop)
{
    Voice& v = voices[soundIndex(sound)];
    v.playing = true;
    v.looping = loop;
    ++v.plays;
    commands.push_back({loop ? "loop" : "play", sound});
}

void RecordingOutput::stop(Sound sound)
{
    Voice& v = voices[soundIndex(sound)];
    v.playing = false;
    ++v.stops;
    commands.push_back({"stop", sound});
}

void RecordingOutput::setGain(Sound sound, float gain)
{
    // A gain of 0 is accepted, while a negative one counts in notFinite although it is finite.
    if (!std::isfinite(gain) || gain < 0.0f)
        ++notFinite;
    else
        voices[soundIndex(sound)].gain = gain;
}

void RecordingOutput::setPitch(Sound sound, float pitch)
{
    // Unlike a gain, a pitch of 0 is refused too.
    if (!std::isfinite(pitch) || !(pitch > 0.0f))
        ++notFinite;
    else
        voices[soundIndex(sound)].pitch = pitch;
}

void RecordingOutput::setPosition(Sound sound, const glm::vec3& position)
{
    if (!finite(position)) {
        ++notFinite;
        return;
    }
    Voice& v = voices[soundIndex(sound)];
    v.position = position;
    v.atListener = false;
    v.placed = true;
}

void RecordingOutput::placeAtListener(Sound sound)
{
    Voice& v = voices[soundIndex(sound)];
    v.atListener = true;
    v.placed = true;
}

void RecordingOutput::setListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up)
{
    // One bad vector refuses the whole call, so position, forward and up never mix two calls.
    if (!finite(position) || !finite(forward) || !finite(up)) {
        ++notFinite;
        return;
    }
    listenerPosition = position;
    listenerForward = forward;
    listenerUp = up;
    ++listenerCalls;
}

void RecordingOutput::setMuted(bool on) { muted = on; }

void RecordingOutput::setVolume(float level) { volume = level; }
