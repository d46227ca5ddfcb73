#include "audio/QuietBackendLog.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

constexpr const char* LogLevelVariable = "ALSOFT_LOGLEVEL";
constexpr const char* NoLog = "0";
constexpr const char* AlsaLibrary = "libasound.so.2";

// ALSA's snd_lib_error_handler_t and snd_lib_error_set_handler, whose null
// argument restores the default handler (printing to standard error).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                  ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

AlsaSetErrorHandler setHandlerOf(void* library)
{
    return reinterpret_cast<AlsaSetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
}

} // namespace

QuietBackendLog::QuietBackendLog()
{
    // Read before the first object sets it: the user's choice, for the whole run.
    static const bool userWantsLog = std::getenv(LogLevelVariable) != nullptr;
    if (userWantsLog)
        return;
    setenv(LogLevelVariable, NoLog, 0);
    alsa = dlopen(AlsaLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr)
        return;
    const AlsaSetErrorHandler setHandler = setHandlerOf(alsa);
    if (setHandler == nullptr) {
        dlclose(alsa);
        alsa = nullptr;
        return;
    }
    setHandler(dropAlsaMessage);
}

QuietBackendLog::~QuietBackendLog()
{
    if (alsa == nullptr)
        return;
    setHandlerOf(alsa)(nullptr);
    dlclose(alsa);
}
