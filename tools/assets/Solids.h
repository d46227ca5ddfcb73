#pragma once
#include "tools/assets/ObjModel.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

// Simple closed solids added to the current object of an ObjModel, every
// face flat-shaded with its normal pointing out of the solid.

// Side view outline in the x-y plane, corners in order around a convex shape.
using Outline = std::vector<glm::dvec2>;

// The convex solid between two rings with the same number of corners, ring A
// corner i joined to ring B corner i. Each ring is a planar convex polygon
// (the caps) and each pair of neighbouring corners with its partners in the
// other ring forms a planar side face (as for prisms and frustums).
void addLoft(ObjModel& model, const std::vector<glm::dvec3>& ringA, const std::vector<glm::dvec3>& ringB);

// The outline extruded across z: at height y the solid spans
// z = centreZ - w(y) to centreZ + w(y), where the half width w runs linearly
// from `halfWidthAtY0` at y0 to `halfWidthAtY1` at y1 (equal widths give a
// straight prism, a narrower top gives side plates leaning inwards).
void addOutlineSolid(ObjModel& model, const Outline& outline, double centreZ, double y0, double halfWidthAtY0,
                     double y1, double halfWidthAtY1);

// An axis-aligned box.
void addBox(ObjModel& model, const glm::dvec3& low, const glm::dvec3& high);

enum class Axis { X, Y, Z };

// A frustum (a cylinder when the radii agree) along `axis` with `segments`
// side faces: its end discs are centred at `from` (radius `radiusFrom`) and at
// `from` moved by `length` along the axis (radius `radiusTo`).
void addTube(ObjModel& model, Axis axis, const glm::dvec3& from, double length, double radiusFrom, double radiusTo,
             int segments);

// A thick curved plate: the part of a hollow cylinder around the z axis
// through the origin with radii `innerRadius` to `outerRadius`, between
// z = -halfWidth and +halfWidth, covering the angles `fromDegrees` to
// `toDegrees` in `segments` steps. An angle a stands for the direction
// (-cos a, sin a) in the x-y plane: 0 is -x, 90 is +y.
void addArcPlate(ObjModel& model, double innerRadius, double outerRadius, double halfWidth, double fromDegrees,
                 double toDegrees, int segments);
