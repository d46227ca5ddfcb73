#include "gfx/GlDriverPin.h"

#ifdef BRIMVOLLEY_PIN_GL_DRIVER
#include <cstring>

#include <dlfcn.h>
#include <link.h>

namespace {

int pinIfDriver(dl_phdr_info* info, std::size_t, void*)
{
    const char* name = info->dlpi_name;
    if (name != nullptr && std::strstr(name, "_dri.so") != nullptr) {
        // NOLOAD: only an object that is already there; NODELETE: never unloaded.
        // The handle is deliberately kept: the driver stays until exit.
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

} // namespace

void pinGlDriver() { dl_iterate_phdr(pinIfDriver, nullptr); }
#else
void pinGlDriver() {}
#endif
