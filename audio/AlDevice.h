#pragma once
#include <AL/alc.h>

// The default OpenAL output device with one context, made current. OpenAL
// mixes in a thread of its own from here on. Every AlBuffer and AlSource
// must go before the device that was current when it was made.
//
// Sole owner: not copyable; moving empties the source (which then closes
// nothing). Throws std::runtime_error "no audio device" when no device
// opens, "the audio device refused a context" when no context can be made
// current (the device is closed again). While it looks for the device, the
// libraries' own complaints are kept off standard error (QuietBackendLog),
// unless ALSOFT_LOGLEVEL is set.
class AlDevice {
public:
    AlDevice();
    ~AlDevice();
    AlDevice(const AlDevice&) = delete;
    AlDevice& operator=(const AlDevice&) = delete;
    AlDevice(AlDevice&& other) noexcept;
    AlDevice& operator=(AlDevice&& other) noexcept;

    ALCdevice* device() const { return deviceHandle; }
    ALCcontext* context() const { return contextHandle; }

private:
    void release();

    ALCdevice* deviceHandle = nullptr;
    ALCcontext* contextHandle = nullptr;
};
