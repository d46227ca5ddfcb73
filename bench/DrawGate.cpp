/*
 * Stands between the game and GL so that drawing can be switched off. The exported wrappers test
 * gateOpen on each call, while setDrawGate swaps two GLEW pointers for empty functions and puts
 * the saved ones back on opening.
 */
#include "bench/DrawGate.h"

#include "gfx/Gl.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

using ClearFn = void (*)(GLbitfield);
using DrawElementsFn = void (*)(GLenum, GLsizei, GLenum, const void*);
using DrawArraysFn = void (*)(GLenum, GLint, GLsizei);

bool gateOpen = true;
PFNGLDRAWARRAYSINSTANCEDPROC savedDrawArraysInstanced = nullptr;
PFNGLGENERATEMIPMAPPROC savedGenerateMipmap = nullptr;

// RTLD_NEXT searches the objects loaded after this one, so the lookup finds the library's function
// and not the wrapper of the same name, which would call itself forever.
template <typename Fn> Fn nextDefinition(const char* name)
{
    void* symbol = dlsym(RTLD_NEXT, name);
    if (symbol == nullptr) {
        std::fprintf(stderr, "bench: no GL entry point %s\n", name);
        std::abort();
    }
    return reinterpret_cast<Fn>(symbol);
}

void GLAPIENTRY skipDrawArraysInstanced(GLenum, GLint, GLsizei, GLsizei) {}
void GLAPIENTRY skipGenerateMipmap(GLenum) {}

} // namespace

extern "C" {

void GLAPIENTRY glClear(GLbitfield mask)
{
    static const ClearFn real = nextDefinition<ClearFn>("glClear");
    if (gateOpen)
        real(mask);
}

void GLAPIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    static const DrawElementsFn real = nextDefinition<DrawElementsFn>("glDrawElements");
    if (gateOpen)
        real(mode, count, type, indices);
}

void GLAPIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static const DrawArraysFn real = nextDefinition<DrawArraysFn>("glDrawArrays");
    if (gateOpen)
        real(mode, first, count);
}

} // extern "C"

void setDrawGate(bool open)
{
    // A second close in a row would save the skip functions as the real ones, and opening would
    // then leave those two calls doing nothing.
    if (open == gateOpen)
        return;
    gateOpen = open;
    if (!open) {
        savedDrawArraysInstanced = __glewDrawArraysInstanced;
        savedGenerateMipmap = __glewGenerateMipmap;
        __glewDrawArraysInstanced = skipDrawArraysInstanced;
        __glewGenerateMipmap = skipGenerateMipmap;
    } else {
        __glewDrawArraysInstanced = savedDrawArraysInstanced;
        __glewGenerateMipmap = savedGenerateMipmap;
    }
}

bool drawGateOpen() { return gateOpen; }
