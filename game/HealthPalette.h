#pragma once
#include <glm/vec3.hpp>

// The colours a tank's health is shown in: its tint and its health bar.
// GreenRed is the game's own, from green (intact) to red (destroyed);
// BlueOrange runs from blue to orange, two colours that people with the
// common kinds of colour blindness tell apart.
enum class HealthPalette { GreenRed, BlueOrange };

// The colour of `health` (1 intact, 0 destroyed) in `palette`: GreenRed is
// (1 - health, health, 0); BlueOrange is the straight line from orange
// (0.902, 0.624, 0) at 0 to blue (0, 0.447, 0.698) at 1. Unclamped: health
// beyond 0..1 goes beyond the ends (the caller clamps where it must).
glm::vec3 healthColour(double health, HealthPalette palette);
