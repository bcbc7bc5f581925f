// cut_checks.h: what the plane-cut tests look at in a piece: closedness, volume, exact sameness.
#pragma once
#include <random>
#include <string>

#include "slicing/plane_cut.h"

// The triangles in a shuffled order, each with its corners rotated by a random step.
MeshArrays shuffledTriangles(const MeshArrays& mesh, std::mt19937& random);

// "" when the piece, its positions welded within 1e-5, is closed: every directed edge appears once and its
// reverse once. Otherwise the first problem found.
std::string closednessProblem(const MeshArrays& piece);

double signedVolume(const MeshArrays& piece);

// "" when both results are the same to the bit (status, pieces, plane, counts); otherwise the first difference.
std::string differenceBetween(const PlaneCutResult& a, const PlaneCutResult& b);

// Triangles whose three corners all carry this normal and texture coordinate (0, 0): the cap's.
int capTriangles(const MeshArrays& piece, const Vector3& normal);

// A random rotation (uniform on the sphere of unit quaternions).
Quaternion randomRotation(std::mt19937& random);
