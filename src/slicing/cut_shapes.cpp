/*
 * Builds three meshes as parallel position, normal and texture arrays plus an index list of three
 * entries per triangle. Each builder works alone and keeps one winding throughout. The box repeats
 * its corners per face, so normals stay flat; the sphere and the grid let neighbouring triangles
 * share vertices.
 */
#include "slicing/cut_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

MeshArrays boxMesh() {
    struct Face { Vector3 n, u, v; };
    // u x v = n, so the corners (0,0) (1,0) (1,1) (0,1) run counter-clockwise seen from outside.
    const Face faces[6] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    MeshArrays mesh;
    for (const Face& f : faces) {
        // Taken before this face's four vertices are added, so the second face has base 4 and
        // indices 4, 5, 6 and 4, 6, 7.
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        for (const Vector2& c : corners) {
            // For the +x face, corner (1, 0) gives (0.5, 0, 0) + (0, 0.5, 0) + (0, 0, -0.5) =
            // (0.5, 0.5, -0.5).
            mesh.vertices.push_back(f.n * 0.5f + f.u * (c.x - 0.5f) + f.v * (c.y - 0.5f));
            mesh.normals.push_back(f.n);
            mesh.uvs.push_back(c);
        }
        for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
    }
    return mesh;
}

MeshArrays icosphereMesh(int subdivisions) {
    // The golden ratio; with it the twelve points below are the corners of a regular icosahedron.
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<std::array<double, 3>> points = {
        {-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
        {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1},
    };
    auto unit = [](std::array<double, 3> p) {
        const double m = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        return std::array<double, 3>{p[0] / m, p[1] / m, p[2] / m};
    };
    for (auto& p : points) p = unit(p);
    std::vector<std::array<std::uint32_t, 3>> faces = {
        {0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
        {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8}, {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1},
    };
    for (int s = 0; s < subdivisions; ++s) {
        // Every edge lies in two triangles, so its midpoint is remembered for the second one.
        // Without this the surface would split along its edges. Vertices grow by one per edge: 12
        // + 30 = 42 after one round, then 162, then 642.
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> middles;
        auto middle = [&](std::uint32_t a, std::uint32_t b) {
            // Sorted, because the two triangles of an edge walk it in opposite directions.
            const std::pair<std::uint32_t, std::uint32_t> key = std::minmax(a, b);
            const auto it = middles.find(key);
            if (it != middles.end()) return it->second;
            const auto& p = points[a];
            const auto& q = points[b];
            // The midpoint is computed before push_back can reallocate points, so p and q must not
            // be read after this line.
            points.push_back(unit({(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2}));
            const auto index = static_cast<std::uint32_t>(points.size() - 1);
            middles.emplace(key, index);
            return index;
        };
        std::vector<std::array<std::uint32_t, 3>> finer;
        for (const auto& f : faces) {
            const std::uint32_t a = middle(f[0], f[1]), b = middle(f[1], f[2]), c = middle(f[2], f[0]);
            // Each corner triangle starts at its old corner and keeps the parent's winding, as
            // does the middle one, so all still face outward.
            finer.push_back({f[0], a, c});
            finer.push_back({f[1], b, a});
            finer.push_back({f[2], c, b});
            finer.push_back({a, b, c});
        }
        faces.swap(finer);
    }
    MeshArrays mesh;
    const double pi = 3.14159265358979323846;
    for (const auto& p : points) {
        const Vector3 v(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
        mesh.vertices.push_back(v);
        mesh.normals.push_back(v);
        // atan2 spans -pi to pi and asin -pi/2 to pi/2, so both coordinates land in 0 to 1; the
        // point (1, 0, 0) gets (0.5, 0.5).
        mesh.uvs.emplace_back(static_cast<float>(0.5 + std::atan2(p[2], p[0]) / (2 * pi)), static_cast<float>(0.5 + std::asin(p[1]) / pi));
    }
    for (const auto& f : faces) mesh.indices.insert(mesh.indices.end(), f.begin(), f.end());
    return mesh;
}

MeshArrays flatGridMesh(int quads) {
    MeshArrays mesh;
    // Vertices per side, one more than the squares, and the stride between rows of i. With quads =
    // 2, square (1, 0) has a = 3, b = 6, c = 7, d = 4.
    const auto side = static_cast<std::uint32_t>(quads + 1);
    for (int i = 0; i <= quads; ++i)
        for (int j = 0; j <= quads; ++j) {
            const Vector2 uv(static_cast<float>(i) / static_cast<float>(quads),
                             static_cast<float>(j) / static_cast<float>(quads));
            mesh.vertices.emplace_back(uv.x - 0.5f, uv.y - 0.5f, 0.0f);
            mesh.normals.emplace_back(0.0f, 0.0f, 1.0f);
            mesh.uvs.push_back(uv);
        }
    for (std::uint32_t i = 0; i < side - 1; ++i)
        for (std::uint32_t j = 0; j < side - 1; ++j) {
            // Corners (i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1) run counter-clockwise seen from +z.
            const std::uint32_t a = i * side + j, b = a + side, c = b + 1, d = a + 1;
            for (const std::uint32_t v : {a, b, c, a, c, d}) mesh.indices.push_back(v);
        }
    return mesh;
}
