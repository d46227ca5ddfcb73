#pragma once
#include "audio/SoundOutput.h"

#include <array>
#include <string>
#include <vector>

// A SoundOutput that keeps what it was told: the state of every voice and
// of the listener, and each play and stop in order. Values that are not
// finite are counted and otherwise ignored, as the real output ignores them.
class RecordingOutput : public SoundOutput {
public:
    struct Voice {
        bool playing = false; // from a play until a stop (one-shots stay "playing")
        bool looping = false;
        int plays = 0;
        int stops = 0;
        float gain = 1.0f;
        float pitch = 1.0f;
        bool atListener = false;
        bool placed = false; // setPosition or placeAtListener was called
        glm::vec3 position{0.0f};
    };
    // One play ("play" or "loop") or "stop".
    struct Command {
        std::string what;
        Sound sound;
        bool operator==(const Command& o) const { return what == o.what && sound == o.sound; }
    };

    void play(Sound sound, bool loop) override;
    void stop(Sound sound) override;
    void setGain(Sound sound, float gain) override;
    void setPitch(Sound sound, float pitch) override;
    void setPosition(Sound sound, const glm::vec3& position) override;
    void placeAtListener(Sound sound) override;
    void setListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) override;
    void setMuted(bool muted) override;
    void setVolume(float volume) override;

    const Voice& operator[](Sound sound) const { return voices[soundIndex(sound)]; }

    std::array<Voice, SoundCount> voices;
    std::vector<Command> commands;
    glm::vec3 listenerPosition{0.0f};
    glm::vec3 listenerForward{0.0f};
    glm::vec3 listenerUp{0.0f};
    int listenerCalls = 0;
    bool muted = false;
    float volume = 1.0f;
    int notFinite = 0; // calls refused for values that are not finite (or a pitch not above 0)
};

const char* soundName(Sound sound);
