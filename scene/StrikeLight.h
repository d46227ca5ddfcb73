#pragma once
#include "gfx/Gl.h"

#include <glm/vec4.hpp>

// What strikes add to the lit pass: every lit draw (SceneObject::render)
// hands these to the lit shader (generic.frag). Set by the strike effects; all zero (no
// flash, no scorch map) without them and before the first scorch mark.
struct StrikeLight {
    // A strike's flash: a point light at world xyz with strength w; a
    // strength of 0 lights nothing.
    glm::vec4 flash{0.0f};
    // The ground's scorch darkness map (a GL texture name, 0 for none) and
    // the rectangle of the world's horizontal plane it covers, as
    // (minX, minY, 1 / width, 1 / depth).
    GLuint scorchMap = 0;
    glm::vec4 scorchArea{0.0f};

    // True while this adds nothing to any draw: no flash, no scorch map.
    bool dark() const { return !(flash.w > 0.0f) && scorchMap == 0; }
};
