// box_mesh.h: the box primitive: 24 vertices (4 per face, so each face has its own normal and uvs)
// and 12 triangles whose fronts face outward.
#pragma once
#include <memory>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

// A box centred on the origin; the default is the unit cube from -0.5 to 0.5. Faces in the order
// +x, -x, +y, -y, +z, -z. Seen from outside each face has uv (0, 0) at its bottom left and (1, 1) at
// its top right, the top and bottom faces with +z (resp. -z) as their up. A negative size counts as
// its magnitude, so the faces never turn inward.
std::shared_ptr<Mesh> makeBoxMesh(Vector3 size = Vector3(1, 1, 1));

// The box's -z face alone as a flat square ring: the square from -0.5 to 0.5 in x and y at z = -0.5
// (scaled by `size`), with a square hole over uv [holeFrom, holeTo] on both axes, for a picture that is
// clear there: the pixels a box would shade with nothing to show are not shaded at all. Each point has
// the uv and the normal (0, 0, -1) the box's face gives it; the fronts face -z. A hole that is empty or
// leaves the square gives the whole face (two triangles).
std::shared_ptr<Mesh> makeSquareRingMesh(float holeFrom, float holeTo, Vector3 size = Vector3(1, 1, 1));
