#pragma once
#include "gfx/Gl.h"

// The uniform and vertex attribute locations of one linked program, for every
// name the game's shaders declare, looked up once right after linking so that
// no draw asks GL for a location by name.
//
// A name the program does not declare (or whose use the compiler removed) is
// -1: GL ignores glUniform* calls at -1, and users skip attributes at -1.
struct ProgramLocations {
    // Matrices: object to world, world to eye, eye to clip, object to eye,
    // object to clip, world to shadow map, world to the light's clip space,
    // clip space to the sky's world directions.
    GLint M = -1;
    GLint V = -1;
    GLint P = -1;
    GLint MV = -1;
    GLint MVP = -1;
    GLint depthBiasMVP = -1;
    GLint depthMVP = -1;
    GLint skyFromClip = -1;
    // Lit pass: samplers, colour mode, tank tint, the sun's light.
    GLint colorTexture = -1;
    GLint shadowMap = -1;
    GLint colorMode = -1;
    GLint uniformColor = -1;
    GLint lightColor = -1;
    GLint lightPower = -1;
    GLint lightPosition = -1;
    // Lit pass: what strikes add (the scorch map, the area it covers, the flash).
    GLint scorchMap = -1;
    GLint scorchArea = -1;
    GLint strikeFlash = -1;
    // Overlay: its screen and font atlas; a cached layer's rectangle and picture.
    GLint screenSize = -1;
    GLint atlas = -1;
    GLint area = -1;
    GLint picture = -1;
    // Vertex attributes.
    GLint position = -1;
    GLint normal = -1;
    GLint uv = -1;
    GLint particle = -1;

    // Asks GL for every location of `program`, which must be linked.
    static ProgramLocations lookUp(GLuint program);
};
