#pragma once

// Watches the world being built: World::build calls it before and after each
// of its named steps, in the order it takes them (the names are listed in
// World.h). The benchmark times the assembly step by step through it, and
// tests check the order. A step that throws gets no afterStep call.
class AssemblyObserver {
public:
    virtual ~AssemblyObserver() = default;
    virtual void beforeStep(const char* step) = 0;
    virtual void afterStep(const char* step) = 0;
};
