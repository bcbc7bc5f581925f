// cut_shapes.h: the reference meshes of the plane cut, for its tests, benchmark and tools. The box and
// the icosphere are closed and convex, with every triangle's front facing outward; the flat grid is open
// and all its triangles face the same way.
#pragma once
#include "slicing/plane_cut.h"

// The unit cube centred on the origin: 6 faces of 2 triangles, 4 vertices per face with the face's
// normal and the texture coordinates (0, 0), (1, 0), (1, 1), (0, 1).
MeshArrays boxMesh();

// The unit sphere as an icosahedron subdivided `subdivisions` times, vertices shared (642 vertices and
// 1,280 triangles for 3), normal = position, spherical texture coordinates.
MeshArrays icosphereMesh(int subdivisions);

// The unit square centred on the origin in the z = 0 plane, as `quads` x `quads` squares of 2 triangles
// each, vertices shared, all facing +z: the mesh in which every triangle faces alike.
MeshArrays flatGridMesh(int quads);
