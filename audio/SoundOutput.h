#pragma once
#include "audio/Sound.h"

#include <glm/vec3.hpp>

// Everything the game asks of its speakers: one voice per Sound, placed in
// the world, and a listener. The game plays through OpenAL (AlSoundOutput);
// tests hand in a recording stand-in, as they do for the Input.
//
// Positions are world units (z up). A voice is heard fainter the farther it
// is from the listener. Calls with values that are not finite are ignored.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Starts the sound from its beginning (restarting it when it plays);
    // `loop` repeats it until stop().
    virtual void play(Sound sound, bool loop) = 0;
    // Silences it at once; nothing happens when it does not play.
    virtual void stop(Sound sound) = 0;
    // Loudness factor: 1 as recorded, 0 silent.
    virtual void setGain(Sound sound, float gain) = 0;
    // Playback speed factor, above 0: 2 plays an octave higher and twice as fast.
    virtual void setPitch(Sound sound, float pitch) = 0;
    // Plays the voice from this world point from now on.
    virtual void setPosition(Sound sound, const glm::vec3& position) = 0;
    // The voice moves with the listener (full loudness, straight ahead) until
    // the next setPosition.
    virtual void placeAtListener(Sound sound) = 0;
    // The ear: where it is and where it faces (neither vector need be of
    // unit length; they must not be parallel).
    virtual void setListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) = 0;
    // While muted nothing is heard; the voices go on, so unmuting resumes them.
    virtual void setMuted(bool muted) = 0;
    // How loud everything is heard while not muted: 0 silent to 1 full (the
    // start), clamped to that range.
    virtual void setVolume(float volume) = 0;
};
