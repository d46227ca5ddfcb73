#pragma once
#include <AL/al.h>

#include <utility>

// Sole ownership of one OpenAL object name, given back with `Delete`
// (alDeleteBuffers, alDeleteSources) when the holder goes or is reset. Not
// copyable; moving hands the name over and leaves 0 behind. Needs the
// context the name was made in to be current when it is deleted.
template <auto Delete>
class AlName {
public:
    AlName() = default;
    explicit AlName(ALuint name) : name(name) {}
    ~AlName() { reset(); }
    AlName(const AlName&) = delete;
    AlName& operator=(const AlName&) = delete;
    AlName(AlName&& other) noexcept : name(std::exchange(other.name, 0)) {}
    AlName& operator=(AlName&& other) noexcept
    {
        if (this != &other) {
            reset();
            name = std::exchange(other.name, 0);
        }
        return *this;
    }

    ALuint get() const { return name; }
    void reset()
    {
        if (name != 0)
            Delete(1, &name);
        name = 0;
    }

private:
    ALuint name = 0;
};
