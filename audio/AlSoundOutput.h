#pragma once
#include "audio/AlBuffer.h"
#include "audio/AlDevice.h"
#include "audio/AlSource.h"
#include "audio/SoundFile.h"
#include "audio/SoundOutput.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The game's speakers through OpenAL Soft: the default device, one buffer
// and one source per Sound, sources heard fainter with distance (inverse
// distance, clamped: full loudness within ReferenceDistance of the listener,
// half at twice that).
//
// Without a usable device (none, no context, no room for the buffers) it is
// silent: every call does nothing, and the constructor says so in one line
// on `warnings`, "Sound: <reason>, playing silently". It never throws for
// the lack of a device. Not copyable or movable (the sources hold buffers).
class AlSoundOutput : public SoundOutput {
public:
    // World units. About the camera's distance from the tanks at the start
    // (11.6 units): there a tank is heard at 0.69 of full loudness, a strike
    // across the 16-unit field at about half of that.
    static constexpr float ReferenceDistance = 8.0f;
    static constexpr float RolloffFactor = 1.0f;

    // `sounds` holds SoundCount sounds in the order of Sound; fewer or more
    // throw std::invalid_argument.
    explicit AlSoundOutput(const std::vector<SoundSamples>& sounds, std::ostream& warnings);
    ~AlSoundOutput() override;
    AlSoundOutput(const AlSoundOutput&) = delete;
    AlSoundOutput& operator=(const AlSoundOutput&) = delete;

    // Reads every sound file of `folder` (a path ending in '/', e.g.
    // SoundFolder) with readSoundFile, whose errors it throws, then opens
    // the output.
    static std::unique_ptr<AlSoundOutput> open(const std::string& folder, std::ostream& warnings);

    void play(Sound sound, bool loop) override;
    void stop(Sound sound) override;
    void setGain(Sound sound, float gain) override;
    void setPitch(Sound sound, float pitch) override;
    void setPosition(Sound sound, const glm::vec3& position) override;
    void placeAtListener(Sound sound) override;
    void setListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) override;
    void setMuted(bool muted) override;
    void setVolume(float volume) override;

    bool silent() const { return sources.empty(); }
    // The source playing `sound`; 0 while silent.
    ALuint source(Sound sound) const { return silent() ? 0 : sources[soundIndex(sound)].id(); }

private:
    void build(const std::vector<SoundSamples>& sounds);

    std::optional<AlDevice> device;
    std::vector<AlBuffer> buffers; // one per Sound
    bool mutedNow = false;
    float volumeNow = 1.0f;
    std::vector<AlSource> sources; // one per Sound, declared last so they go first
};
