/*
 * Turns simple shape descriptions into closed sets of flat faces in an ObjModel. addBox goes
 * through addOutlineSolid, which like addTube builds two matching rings for addLoft to close with
 * caps and sides. addArcPlate adds its faces itself, since a bent plate has no single inner point
 * to face away from. Each caller passes only a rough outward direction and leaves winding and
 * exact normals to addFace, so an object must have been begun in the model.
 */
#include "tools/assets/Solids.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr double DegreesToRadians = 3.141592653589793 / 180.0;
constexpr double TwoPi = 6.283185307179586;

glm::dvec3 centreOf(const std::vector<glm::dvec3>& points)
{
    glm::dvec3 sum(0.0);
    for (const glm::dvec3& p : points)
        sum += p;
    return sum / double(points.size());
}

// Each case is a cyclic shift of the coordinates, so the cross-section keeps its handedness
// whichever axis is chosen.
glm::dvec3 alongAxis(Axis axis, double u, double v, double w)
{
    // (u, v) span the cross-section, w runs along the axis.
    switch (axis) {
    case Axis::X:
        return glm::dvec3(w, u, v);
    case Axis::Y:
        return glm::dvec3(v, w, u);
    case Axis::Z:
        break;
    }
    return glm::dvec3(u, v, w);
}

glm::dvec3 onArc(double radius, double degrees, double z)
{
    const double a = degrees * DegreesToRadians;
    // Angle 0 points along -x, 90 along +y and 180 along +x.
    return glm::dvec3(-radius * std::cos(a), radius * std::sin(a), z);
}

} // namespace

void addLoft(ObjModel& model, const std::vector<glm::dvec3>& ringA, const std::vector<glm::dvec3>& ringB)
{
    // Corners are paired by index, so both rings must also start at matching corners and run the
    // same way round.
    if (ringA.size() != ringB.size() || ringA.size() < 3)
        throw std::logic_error("loft rings must match and have three corners");
    std::vector<glm::dvec3> all(ringA);
    all.insert(all.end(), ringB.begin(), ringB.end());
    // In a convex solid the mean of all corners lies inside, so the direction from it to a face's
    // centre points outwards. A strongly hollow shape could break this.
    const glm::dvec3 inside = centreOf(all);

    model.addFace(ringA, centreOf(ringA) - inside);
    model.addFace(ringB, centreOf(ringB) - inside);
    const std::size_t n = ringA.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        // The four corners must lie in one plane, otherwise addFace throws.
        const std::vector<glm::dvec3> side{ringA[i], ringA[j], ringB[j], ringB[i]};
        model.addFace(side, centreOf(side) - inside);
    }
}

void addOutlineSolid(ObjModel& model, const Outline& outline, double centreZ, double y0, double halfWidthAtY0,
                     double y1, double halfWidthAtY1)
{
    std::vector<glm::dvec3> left;
    std::vector<glm::dvec3> right;
    for (const glm::dvec2& p : outline) {
        // y0 and y1 must differ. With half-width 10 at y 0 and 6 at y 20, a corner at y 5 has t =
        // 0.25 and half-width 9. Corners outside that range are extrapolated. As the width is
        // linear in y, caps and sides stay flat.
        const double t = (p.y - y0) / (y1 - y0);
        const double w = halfWidthAtY0 + t * (halfWidthAtY1 - halfWidthAtY0);
        left.emplace_back(p.x, p.y, centreZ - w);
        right.emplace_back(p.x, p.y, centreZ + w);
    }
    addLoft(model, left, right);
}

void addBox(ObjModel& model, const glm::dvec3& low, const glm::dvec3& high)
{
    const Outline outline{{low.x, low.y}, {high.x, low.y}, {high.x, high.y}, {low.x, high.y}};
    // The same half-width at both heights gives upright sides. The box needs some height, since
    // addOutlineSolid divides by it.
    const double halfWidth = 0.5 * (high.z - low.z);
    addOutlineSolid(model, outline, 0.5 * (low.z + high.z), low.y, halfWidth, high.y, halfWidth);
}

void addTube(ObjModel& model, Axis axis, const glm::dvec3& from, double length, double radiusFrom, double radiusTo,
             int segments)
{
    std::vector<glm::dvec3> a;
    std::vector<glm::dvec3> b;
    for (int k = 0; k < segments; ++k) {
        // Half a step of offset puts a flat face on top rather than an edge.
        const double angle = TwoPi * (k + 0.5) / segments;
        const double u = std::cos(angle);
        const double v = std::sin(angle);
        // Both rings use the same angles, so each side is a flat trapezoid even when the radii
        // differ. Fewer than three segments make addLoft throw.
        a.push_back(from + alongAxis(axis, radiusFrom * u, radiusFrom * v, 0.0));
        b.push_back(from + alongAxis(axis, radiusTo * u, radiusTo * v, length));
    }
    addLoft(model, a, b);
}

void addArcPlate(ObjModel& model, double innerRadius, double outerRadius, double halfWidth, double fromDegrees,
                 double toDegrees, int segments)
{
    std::vector<double> angles;
    // One more angle than steps, so neighbouring steps share exactly the same edge. At least one
    // segment is needed.
    for (int k = 0; k <= segments; ++k)
        angles.push_back(fromDegrees + (toDegrees - fromDegrees) * k / segments);

    for (int k = 0; k < segments; ++k) {
        const double a = angles[k];
        const double b = angles[k + 1];
        // The outer face points along this direction and the inner face against it, towards the
        // arc's centre.
        const glm::dvec3 middle = onArc(1.0, 0.5 * (a + b), 0.0); // radial direction of this step
        model.addFace({onArc(outerRadius, a, -halfWidth), onArc(outerRadius, b, -halfWidth),
                       onArc(outerRadius, b, halfWidth), onArc(outerRadius, a, halfWidth)},
                      middle);
        model.addFace({onArc(innerRadius, a, -halfWidth), onArc(innerRadius, b, -halfWidth),
                       onArc(innerRadius, b, halfWidth), onArc(innerRadius, a, halfWidth)},
                      -middle);
        // Here z is both the position of the flank and, by its sign, its outward direction.
        for (const double z : {-halfWidth, halfWidth})
            model.addFace({onArc(innerRadius, a, z), onArc(outerRadius, a, z), onArc(outerRadius, b, z),
                           onArc(innerRadius, b, z)},
                          glm::dvec3(0.0, 0.0, z));
    }
    // The two ends face along the arc, away from the plate.
    const double sign = toDegrees > fromDegrees ? 1.0 : -1.0;
    for (const double end : {fromDegrees, toDegrees}) {
        const double a = end * DegreesToRadians;
        // The derivative of onArc by angle: at 0 degrees it is (0, 1), up from the point on -x.
        const glm::dvec3 increasing(std::sin(a), std::cos(a), 0.0); // direction of growing angle
        // For an arc from 30 to 150 the start faces smaller angles and the end larger ones; from
        // 150 to 30 both signs swap. The exact comparison works because end is a copy of
        // fromDegrees.
        const double away = end == fromDegrees ? -sign : sign;
        model.addFace({onArc(innerRadius, end, -halfWidth), onArc(outerRadius, end, -halfWidth),
                       onArc(outerRadius, end, halfWidth), onArc(innerRadius, end, halfWidth)},
                      away * increasing);
    }
}
