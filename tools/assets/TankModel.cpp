#include "tools/assets/TankModel.h"

#include "tools/assets/Solids.h"

#include <cmath>

namespace {

constexpr double DegreesToRadians = 3.141592653589793 / 180.0;

// The gun, centimetres.
constexpr double BoreHeight = 90.0;    // barrel axis above the ground
constexpr double MuzzleX = -170.0;     // front face of the muzzle brake
constexpr int BarrelSegments = 12;

// The turret's rounded front and the mantlet riding on it: both are arcs
// around the elevation axis. Angles count from -x (0) up to +y (90).
constexpr double TurretArcRadius = 95.0;
constexpr double TurretArcFrom = 55.0; // where the upright front wall ends
constexpr double MantletInner = 86.0;
constexpr double MantletOuter = 101.0;
constexpr double MantletFrom = 55.0;
constexpr double MantletTo = 75.0;
constexpr double MantletHalfWidth = 18.0;

// The running gear, centimetres.
constexpr double TrackCentreZ = 35.0;
constexpr double TrackHalfWidth = 10.0;
constexpr double TrackTop = 30.0;
constexpr double WheelInnerZ = 44.0;
constexpr int WheelSegments = 10;
constexpr double WheelChamfer = 2.5;

// Turret base and hull roof.
constexpr double HullRoof = 56.0;
constexpr double TurretBase = 54.0;

glm::dvec2 onTurretArc(double degrees)
{
    const double a = degrees * DegreesToRadians;
    return {-TurretArcRadius * std::cos(a), TurretArcRadius * std::sin(a)};
}

// A wheel on the outside of a track: its rim is chamfered towards the outer
// face, so that the wheel stands out against the flat track side.
void addWheel(ObjModel& model, double side, double x, double y, double radius, double outerZ)
{
    addTube(model, Axis::Z, glm::dvec3(x, y, side * WheelInnerZ), side * (outerZ - WheelInnerZ), radius,
            radius - WheelChamfer, WheelSegments);
}

} // namespace

ObjModel tankGunModel()
{
    ObjModel model;
    model.beginObject("barrel");
    // A thick sleeve from inside the mantlet, then the long tapering tube.
    addTube(model, Axis::X, glm::dvec3(-30.0, BoreHeight, 0.0), -45.0, 4.6, 4.0, BarrelSegments);
    addTube(model, Axis::X, glm::dvec3(-75.0, BoreHeight, 0.0), -91.0, 3.4, 3.0, BarrelSegments);

    model.beginObject("muzzle_brake");
    // Two baffles with a gap between them, the front one ending at the muzzle.
    addTube(model, Axis::X, glm::dvec3(MuzzleX + 11.0, BoreHeight, 0.0), -4.5, 5.5, 5.5, BarrelSegments);
    addTube(model, Axis::X, glm::dvec3(MuzzleX + 4.5, BoreHeight, 0.0), -4.5, 5.5, 5.5, BarrelSegments);

    model.beginObject("mantlet");
    addArcPlate(model, MantletInner, MantletOuter, MantletHalfWidth, MantletFrom, MantletTo, 5);
    return model;
}

ObjModel tankTurretModel()
{
    ObjModel model;
    model.beginObject("turret");
    Outline outline{{-50.0, TurretBase}};
    for (double a = TurretArcFrom; a <= 90.0; a += 5.0)
        outline.push_back(onTurretArc(a));
    outline.insert(outline.end(), {{38.0, TurretArcRadius}, {46.0, 89.0}, {48.0, 62.0}, {44.0, TurretBase}});
    // Side plates lean in: 40 either side at the base, 35 at the roof.
    addOutlineSolid(model, outline, 0.0, TurretBase, 40.0, TurretArcRadius, 35.0);

    model.beginObject("cupola");
    addTube(model, Axis::Y, glm::dvec3(26.0, TurretArcRadius - 2.0, -19.0), 10.0, 9.0, 8.0, 10);

    model.beginObject("stowage_bin");
    addBox(model, glm::dvec3(46.0, 64.0, -30.0), glm::dvec3(63.0, 86.0, 30.0));
    return model;
}

ObjModel tankBodyModel()
{
    ObjModel model;
    model.beginObject("hull");
    // Upper hull over the full width: sloped glacis, short nose, leaning
    // rear plate; its side plates lean in from 46 to 43.
    const Outline upper{{-76.0, 32.0}, {72.0, 32.0}, {75.0, 46.0}, {70.0, HullRoof},
                        {-58.0, HullRoof}, {-78.0, 42.0}, {-78.0, 35.0}};
    addOutlineSolid(model, upper, 0.0, 32.0, 46.0, HullRoof, 43.0);
    // Lower hull between the tracks, with a sloped nose plate.
    const Outline lower{{-62.0, 6.0}, {64.0, 6.0}, {72.0, 20.0}, {72.0, 33.0}, {-76.0, 33.0}, {-74.0, 22.0}};
    addOutlineSolid(model, lower, 0.0, 6.0, 25.0, 33.0, 25.0);

    model.beginObject("tracks");
    const Outline track{{-64.0, 0.0}, {64.0, 0.0}, {74.0, 10.0}, {76.0, 21.0},
                        {70.0, TrackTop}, {-70.0, TrackTop}, {-77.0, 23.0}, {-75.0, 10.0}};
    for (const double side : {-1.0, 1.0})
        addOutlineSolid(model, track, side * TrackCentreZ, 0.0, TrackHalfWidth, TrackTop, TrackHalfWidth);

    model.beginObject("wheels");
    for (const double side : {-1.0, 1.0}) {
        // Seven overlapping road wheels, every other one standing further out.
        for (int k = 0; k < 7; ++k)
            addWheel(model, side, -51.0 + 17.0 * k, 13.0, 12.5, k % 2 == 0 ? 48.5 : 47.0);
        addWheel(model, side, -68.0, 20.0, 9.0, 47.5);  // drive sprocket
        addWheel(model, side, 68.0, 19.0, 8.5, 47.5);   // idler
    }

    model.beginObject("fittings");
    addTube(model, Axis::X, glm::dvec3(-70.0, 46.0, -20.0), -10.0, 2.5, 2.0, 8); // hull machine gun
    for (const double side : {-1.0, 1.0})
        addTube(model, Axis::Y, glm::dvec3(78.0, 38.0, side * 16.0), 22.0, 3.5, 3.5, 8); // exhausts
    return model;
}
