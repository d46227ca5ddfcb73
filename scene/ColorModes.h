#pragma once

// The lit program's materials: the values of its colorMode uniform (see
// generic.frag), each object's by the root of its hierarchy.
namespace ColorMode {
constexpr int Plain = 0;   // plain grey
constexpr int SelfLit = 1; // the colour texture, bright and self-lit: the shell, the water made opaque
constexpr int Tank = 2;    // tinted by uniformColor, glossy
constexpr int Ground = 3;  // coloured by height and slope, scorched by strikes
constexpr int Water = 4;   // the colour texture, translucent, more opaque at grazing angles
} // namespace ColorMode
