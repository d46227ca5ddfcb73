/*
 * Fills a set of locations from two constant tables that pair a field with the name as the shader
 * spells it. Uniforms and attributes have separate tables because GL looks them up through
 * different calls. A new name needs a field and a row in the matching table; a field without a row
 * stays at -1.
 */
#include "gfx/ProgramLocations.h"

ProgramLocations ProgramLocations::lookUp(GLuint program)
{
    struct Name {
        // A pointer to member picks a field without needing an object, so one loop can fill them
        // all.
        GLint ProgramLocations::*field;
        const char* text;
    };
    static constexpr Name Uniforms[] = {
        {&ProgramLocations::M, "M"},
        {&ProgramLocations::V, "V"},
        {&ProgramLocations::P, "P"},
        {&ProgramLocations::MV, "MV"},
        {&ProgramLocations::MVP, "MVP"},
        {&ProgramLocations::depthBiasMVP, "depthBiasMVP"},
        {&ProgramLocations::depthMVP, "depthMVP"},
        {&ProgramLocations::skyFromClip, "skyFromClip"},
        {&ProgramLocations::colorTexture, "colorTexture"},
        {&ProgramLocations::shadowMap, "shadowMap"},
        {&ProgramLocations::colorMode, "colorMode"},
        {&ProgramLocations::uniformColor, "uniformColor"},
        {&ProgramLocations::lightColor, "lightColor"},
        {&ProgramLocations::lightPower, "lightPower"},
        {&ProgramLocations::lightPosition, "lightPosition"},
        {&ProgramLocations::scorchMap, "scorchMap"},
        {&ProgramLocations::scorchArea, "scorchArea"},
        {&ProgramLocations::strikeFlash, "strikeFlash"},
        {&ProgramLocations::screenSize, "screenSize"},
        {&ProgramLocations::atlas, "atlas"},
        {&ProgramLocations::area, "area"},
        {&ProgramLocations::picture, "picture"},
    };
    static constexpr Name Attributes[] = {
        {&ProgramLocations::position, "position"},
        {&ProgramLocations::normal, "normal"},
        {&ProgramLocations::uv, "uv"},
        {&ProgramLocations::particle, "particle"},
    };

    ProgramLocations locations;
    // GL itself answers -1 for a name that is not active, so absent names need no test here.
    for (const Name& name : Uniforms)
        locations.*name.field = glGetUniformLocation(program, name.text);
    for (const Name& name : Attributes)
        locations.*name.field = glGetAttribLocation(program, name.text);
    return locations;
}
