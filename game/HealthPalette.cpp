/*
 * Blends linearly between two end colours; at health 0.5, GreenRed gives (0.5, 0.5, 0) and
 * BlueOrange (0.451, 0.5355, 0.349).
 */
#include "game/HealthPalette.h"

namespace {
const glm::vec3 Orange(0.902f, 0.624f, 0.0f);
const glm::vec3 Blue(0.0f, 0.447f, 0.698f);
}

glm::vec3 healthColour(double health, HealthPalette palette)
{
    const float h = static_cast<float>(health);
    if (palette == HealthPalette::BlueOrange)
        return Orange + (Blue - Orange) * h;
    return glm::vec3(1.0f - h, h, 0.0f);
}
