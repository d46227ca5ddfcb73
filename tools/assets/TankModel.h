#pragma once
#include "tools/assets/ObjModel.h"

// The tank, a heavy tank built from simple solids, as the three models the
// game imports. Units are centimetres (the importer scales by 0.01). Model
// frame: +y up, the front (and the gun) towards -x, the hull's sides at
// +z and -z; the origin is on the ground under the middle of the tank, which
// is also the point the turret turns about and the gun elevates about.
//
// - Gun: its first object is the barrel, whose muzzle face is centred on
//   (-170, 90, 0); then the muzzle brake and the mantlet. The mantlet is a
//   curved plate around the elevation axis (the z axis through the origin),
//   so it slides along the turret's rounded front as the gun rises.
// - Turret: its first object is the turret shell, whose upper front is
//   rounded about the same axis; then the cupola and the rear stowage bin.
// - Body: its first object is the hull (sloped glacis, rear and side
//   plates); then the two tracks (centred on z = -35 and z = +35, bottom at
//   y = 0), the road wheels with sprockets and idlers, and the fittings
//   (hull machine gun, exhausts).
ObjModel tankGunModel();
ObjModel tankTurretModel();
ObjModel tankBodyModel();
