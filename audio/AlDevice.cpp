/*
 * Opens the default audio device and makes one context on it current. The destructor, move
 * assignment and a failed constructor all undo this through release, where a null handle means
 * there is nothing to free.
 */
#include "audio/AlDevice.h"

#include "audio/QuietBackendLog.h"

#include <stdexcept>
#include <utility>

AlDevice::AlDevice()
{
    const QuietBackendLog quiet; // the caller says what failed, in one line
    deviceHandle = alcOpenDevice(nullptr);
    if (deviceHandle == nullptr)
        throw std::runtime_error("no audio device");
    contextHandle = alcCreateContext(deviceHandle, nullptr);
    if (contextHandle == nullptr || alcMakeContextCurrent(contextHandle) == ALC_FALSE) {
        // The destructor does not run when the constructor throws, so the device is closed here.
        release();
        throw std::runtime_error("the audio device refused a context");
    }
}

AlDevice::~AlDevice() { release(); }

void AlDevice::release()
{
    if (contextHandle != nullptr) {
        // Another AlDevice may have made its own context current since; that one stays current.
        if (alcGetCurrentContext() == contextHandle)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(contextHandle);
    }
    if (deviceHandle != nullptr)
        alcCloseDevice(deviceHandle);
    contextHandle = nullptr;
    deviceHandle = nullptr;
}

AlDevice::AlDevice(AlDevice&& other) noexcept
    : deviceHandle(std::exchange(other.deviceHandle, nullptr))
    , contextHandle(std::exchange(other.contextHandle, nullptr))
{
}

AlDevice& AlDevice::operator=(AlDevice&& other) noexcept
{
    if (this != &other) {
        release();
        deviceHandle = std::exchange(other.deviceHandle, nullptr);
        contextHandle = std::exchange(other.contextHandle, nullptr);
    }
    return *this;
}
