#pragma once
#include "gfx/ShaderProgram.h"

class Scene;

// The lit program and its variants: the one shader pair ("../shader/generic.vert",
// "../shader/generic.frag") compiled once with every term and once more for
// each set of terms left out, which the scene draws with where those terms
// would add nothing (see Scene::litProgram). Paths are relative to the
// working directory.
//
// A new variant of the lit program is one member and its defines here (and
// in LitPrograms.cpp), its choice in Scene::litProgram and a case in the lit
// pass's tests.
class LitPrograms {
public:
    // What each variant leaves out, as lines compiled in after "#version".
    static constexpr char CalmDefines[] = "#define STRIKE_LIGHT 0\n";   // the scorch lookup and the flash
    static constexpr char PlainDefines[] = "#define COLOR_TEXTURE 0\n"; // the colour texture's lookup

    // Builds every program; throws what ShaderProgram throws (missing file,
    // compile or link error with the driver's log).
    LitPrograms();

    // Hands the variants to `scene`, which draws with them from now on in
    // place of `lit`. They must outlive the scene's draws (or be taken back
    // with scene.setCalmVariant(nullptr, nullptr) first).
    void attachTo(Scene& scene) const;

    ShaderProgram lit;       // every term: what the lit objects are made for
    ShaderProgram calm;      // without the strike terms, while nothing is struck
    ShaderProgram plain;     // without the colour texture, for materials that do not read it
    ShaderProgram calmPlain; // without either
};
