/*
 * Checks meshes and cut results for the plane-cut tests, and makes varied input for them. Meshes
 * are read as index triples into parallel vertex, normal and uv arrays. The checks that can fail
 * return text, empty when all is well, so a test can print the reason; the volume and the cap
 * count are left for the test to compare. The random helpers draw from the caller's generator, so
 * each call moves it on and the order of calls affects what follows.
 */
#include "support/cut_checks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <sstream>

// Only the index list changes; the vertex arrays are copied as they are. Turning the corners, such
// as (a, b, c) to (b, c, a), keeps the winding, so the surface still faces the same way.
MeshArrays shuffledTriangles(const MeshArrays& mesh, std::mt19937& random) {
    std::vector<std::size_t> order(mesh.indices.size() / 3);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    MeshArrays out = mesh;
    out.indices.clear();
    for (const std::size_t t : order) {
        const auto turn = static_cast<std::size_t>(random() % 3);
        for (std::size_t k = 0; k < 3; ++k) out.indices.push_back(mesh.indices[3 * t + (k + turn) % 3]);
    }
    return out;
}

std::string closednessProblem(const MeshArrays& piece) {
    // Weld: each position takes the id of the first earlier position within 1e-5.
    std::vector<std::size_t> weld(piece.vertices.size());
    std::vector<Vector3> unique;
    for (std::size_t i = 0; i < piece.vertices.size(); ++i) {
        std::size_t id = unique.size();
        for (std::size_t u = 0; u < unique.size(); ++u)
            if (glm::length(unique[u] - piece.vertices[i]) < 1e-5f) {
                id = u;
                break;
            }
        if (id == unique.size()) unique.push_back(piece.vertices[i]);
        weld[i] = id;
    }
    // Neighbours with matching winding run along their shared edge in opposite directions: (0, 1,
    // 2) and (2, 1, 3) give 1->2 and 2->1. A hole leaves an edge without its reverse, and a
    // flipped neighbour gives the same direction twice.
    std::map<std::pair<std::size_t, std::size_t>, int> directed;
    for (std::size_t t = 0; t + 2 < piece.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const std::size_t a = weld[piece.indices[t + k]], b = weld[piece.indices[t + (k + 1) % 3]];
            // An edge from a point to itself would be its own reverse and pass the check below.
            if (a == b) return "triangle " + std::to_string(t / 3) + " has two corners at one point";
            ++directed[{a, b}];
        }
    for (const auto& [edge, count] : directed) {
        const auto reverse = directed.find({edge.second, edge.first});
        if (count != 1 || reverse == directed.end() || reverse->second != 1) {
            std::ostringstream why;
            why << "edge " << edge.first << "->" << edge.second << " appears " << count << " times, its reverse "
                << (reverse == directed.end() ? 0 : reverse->second);
            return why.str();
        }
    }
    return "";
}

// Sums the signed tetrahedra between the origin and each triangle: (1,0,0), (0,1,0), (0,0,1) gives
// 1/6. For a closed piece the choice of origin cancels out, and the sign is positive when the
// triangles wind counterclockwise seen from outside.
double signedVolume(const MeshArrays& piece) {
    double volume = 0;
    for (std::size_t t = 0; t + 2 < piece.indices.size(); t += 3) {
        const glm::dvec3 a(piece.vertices[piece.indices[t]]), b(piece.vertices[piece.indices[t + 1]]), c(piece.vertices[piece.indices[t + 2]]);
        volume += glm::dot(a, glm::cross(b, c)) / 6;
    }
    return volume;
}

namespace {

template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    // The empty case is settled before memcmp, since data() of an empty vector may be null.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

std::string pieceDifference(const char* name, const MeshArrays& a, const MeshArrays& b) {
    if (!sameBits(a.vertices, b.vertices)) return std::string(name) + " vertices differ";
    if (!sameBits(a.normals, b.normals)) return std::string(name) + " normals differ";
    if (!sameBits(a.uvs, b.uvs)) return std::string(name) + " uvs differ";
    if (!sameBits(a.indices, b.indices)) return std::string(name) + " indices differ";
    return "";
}

}  // namespace

std::string differenceBetween(const PlaneCutResult& a, const PlaneCutResult& b) {
    if (a.status != b.status) return "status " + std::to_string(int(a.status)) + " vs " + std::to_string(int(b.status));
    // Counts are compared before the arrays, so a differing count is reported with its numbers
    // rather than as differing vertices.
    if (a.posTriangles != b.posTriangles || a.negTriangles != b.negTriangles)
        return "counts " + std::to_string(a.posTriangles) + "/" + std::to_string(a.negTriangles) + " vs " +
               std::to_string(b.posTriangles) + "/" + std::to_string(b.negTriangles);
    if (a.retried != b.retried) return "retried differs";
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): bit for bit on purpose, so -0 and NaN differ
    if (std::memcmp(&a.plane, &b.plane, sizeof(Plane)) != 0) return "plane differs";
    if (auto d = pieceDifference("positive", a.positive, b.positive); !d.empty()) return d;
    return pieceDifference("negative", a.negative, b.negative);
}

int capTriangles(const MeshArrays& piece, const Vector3& normal) {
    int count = 0;
    for (std::size_t t = 0; t + 2 < piece.indices.size(); t += 3) {
        bool cap = true;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = piece.indices[t + k];
            // Compared exactly, so the caller has to pass the very normal the cap carries; one
            // that differs by rounding counts nothing.
            cap = cap && piece.normals[v] == normal && piece.uvs[v] == Vector2(0, 0);
        }
        count += cap;
    }
    return count;
}

// Four independent normal values favour no direction in four dimensions, so scaling them to length
// 1 leaves the rotation uniform.
Quaternion randomRotation(std::mt19937& random) {
    std::normal_distribution<float> gauss;
    Quaternion q(gauss(random), gauss(random), gauss(random), gauss(random));
    return glm::normalize(q);
}
