#include "slicing/cut_outline.h"

#include <algorithm>
#include <cmath>

#include "slicing/cut_delta.h"

namespace {

// Cells far larger than sqrt(delta) = 3.2e-5, and a reach with room for rounding: a query always finds
// every point the exact test would accept, and mostly in one cell.
constexpr double pointCell = 1.0 / 128;
constexpr double pointReach = 1.0 / 16384;
constexpr std::size_t none = static_cast<std::size_t>(-1);

inline DVector3 at(const Vector3* pos, std::int32_t id) { return DVector3(pos[id]); }
inline bool close(const DVector3& a, const DVector3& b) { return (a - b).sqrMagnitude() < cutDelta; }

// close() for two stored points, with a cheap rejection first: points within sqrt(delta) differ by less
// than 3.2e-5 in every coordinate, and a float difference is off by far less than the gap to 1e-4.
inline bool closeIds(const Vector3* pos, std::int32_t a, std::int32_t b) {
    if (a == b) return true;
    const Vector3& p = pos[a];
    const Vector3& q = pos[b];
    if (std::abs(p.x - q.x) > 1e-4f || std::abs(p.y - q.y) > 1e-4f || std::abs(p.z - q.z) > 1e-4f) return false;
    return close(DVector3(p), DVector3(q));
}

}  // namespace

int removeInteriorEdges(const Vector3* pos, OutlineIds& edges, OutlineScratch& s, std::size_t smallSetSize) {
    const std::size_t n = edges.size() / 2;
    s.alive.assign(n, 1);
    const bool useGrid = n > smallSetSize;
    if (useGrid) {
        s.grid.reset(n, pointCell, pointReach);
        for (std::size_t e = 0; e < n; ++e) s.grid.insert(at(pos, edges[2 * e]), static_cast<std::int32_t>(e));
    }
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!s.alive[i]) continue;
        const std::int32_t a = edges[2 * i], b = edges[2 * i + 1];
        // Edge o is edge i reversed: its end meets i's start and its start meets i's end.
        auto reversed = [&](std::size_t o) { return closeIds(pos, edges[2 * o + 1], a) && closeIds(pos, edges[2 * o], b); };
        std::size_t found = none;
        if (useGrid) {
            s.grid.forNear(at(pos, b), [&](std::int32_t v) {
                const auto o = static_cast<std::size_t>(v);
                if (o > i && o < found && s.alive[o] && reversed(o)) found = o;
            });
        } else {
            for (std::size_t o = i + 1; o < n; ++o)
                if (s.alive[o] && reversed(o)) {
                    found = o;
                    break;
                }
        }
        if (found != none) {
            s.alive[found] = 0;
            s.alive[i] = 0;
            ++count;
        }
    }
    std::size_t w = 0;
    for (std::size_t e = 0; e < n; ++e)
        if (s.alive[e]) {
            edges[w++] = edges[2 * e];
            edges[w++] = edges[2 * e + 1];
        }
    edges.resize(w);
    return count;
}

namespace {

// The merge for a handful of segments, pair by pair over plain arrays that only ever grow (each merge
// adds one segment for two, so 2n slots are enough).
constexpr std::size_t smallMergeMost = 32;

void mergeFewSegments(const Vector3* pos, OutlineIds& segments, OutlineScratch& s) {
    const std::size_t n = segments.size() / 2;
    // Other steps share these lists and leave them at other lengths.
    auto room = [n](auto& list) {
        if (list.size() < 2 * n) list.resize(2 * n);
    };
    room(s.segA);
    room(s.segB);
    room(s.dir);
    room(s.diff);
    room(s.diff2);
    room(s.alive);
    std::int32_t* a = s.segA.data();
    std::int32_t* b = s.segB.data();
    DVector3* d = s.diff.data();
    DVector3* unit = s.dir.data();
    double* d2 = s.diff2.data();
    char* state = s.alive.data();   // bit 0: in the list; bit 1: unit computed
    std::size_t size = 0;
    auto add = [&](std::int32_t first, std::int32_t second) {
        a[size] = first;
        b[size] = second;
        d[size] = at(pos, first) - at(pos, second);
        d2[size] = d[size].sqrMagnitude();
        state[size] = 1;
        ++size;
    };
    auto direction = [&](std::size_t k) -> const DVector3& {
        if (!(state[k] & 2)) {
            unit[k] = d[k].normalized();
            state[k] |= 2;
        }
        return unit[k];
    };
    for (std::size_t k = 0; k < n; ++k) add(segments[2 * k], segments[2 * k + 1]);
    for (std::size_t i = 0; i < size; ++i) {
        if (!(state[i] & 1)) continue;
        std::size_t j = none;
        for (std::size_t k = i + 1; k < size; ++k) {
            if (!(state[k] & 1)) continue;
            if (!(closeIds(pos, a[i], a[k]) || closeIds(pos, a[i], b[k]) || closeIds(pos, b[i], a[k]) || closeIds(pos, b[i], b[k])))
                continue;
            const double dot = DVector3::Dot(d[i], d[k]);
            if (dot * dot < (1 - 1e-6) * (d2[i] * d2[k])) continue;
            if (std::abs(DVector3::Dot(direction(i), direction(k))) > 1 - cutDelta) {
                j = k;
                break;
            }
        }
        if (j == none) continue;
        const DVector3 pi = at(pos, a[i]), pi1 = at(pos, b[i]), pj = at(pos, a[j]), pj1 = at(pos, b[j]);
        std::int32_t first;
        DVector3 near;
        if ((pi - pj).sqrMagnitude() < (pi1 - pj).sqrMagnitude()) {
            first = b[i];
            near = pi;
        } else {
            first = a[i];
            near = pi1;
        }
        const std::int32_t second = (near - pj).sqrMagnitude() < (near - pj1).sqrMagnitude() ? b[j] : a[j];
        state[i] = 0;
        state[j] = 0;
        add(first, second);
    }
    segments.clear();
    for (std::size_t k = 0; k < size; ++k)
        if (state[k] & 1) {
            segments.push_back(a[k]);
            segments.push_back(b[k]);
        }
}

}  // namespace

void mergeParallelSegments(const Vector3* pos, OutlineIds& segments, OutlineScratch& s, std::size_t smallSetSize) {
    const std::size_t n = segments.size() / 2;
    if (n <= smallSetSize && n <= smallMergeMost) {
        mergeFewSegments(pos, segments, s);
        return;
    }
    s.segA.clear();
    s.segB.clear();
    s.dir.clear();
    s.alive.clear();
    // Each merge appends one segment for two, so the lists never outgrow 2n and never reallocate below.
    s.segA.reserve(2 * n);
    s.segB.reserve(2 * n);
    s.dir.reserve(2 * n);
    s.alive.reserve(2 * n);
    for (std::size_t k = 0; k < n; ++k) {
        s.segA.push_back(segments[2 * k]);
        s.segB.push_back(segments[2 * k + 1]);
        s.dir.emplace_back(NAN, NAN, NAN);
        s.alive.push_back(0);   // bit 0: in the list; bit 1: dir computed
        s.alive.back() = 1;
    }
    const bool useGrid = n > smallSetSize;
    if (useGrid) {
        s.grid.reset(4 * n, pointCell, pointReach);
        for (std::size_t k = 0; k < n; ++k) {
            s.grid.insert(at(pos, s.segA[k]), static_cast<std::int32_t>(k));
            s.grid.insert(at(pos, s.segB[k]), static_cast<std::int32_t>(k));
        }
    }
    for (std::size_t i = 0; i < s.segA.size(); ++i) {
        if (!(s.alive[i] & 1)) continue;
        const DVector3 pi = at(pos, s.segA[i]), pi1 = at(pos, s.segB[i]);
        const DVector3 di = pi - pi1;
        const double di2 = di.sqrMagnitude();
        auto direction = [&](std::size_t k) -> const DVector3& {
            if (!(s.alive[k] & 2)) {
                s.dir[k] = (at(pos, s.segA[k]) - at(pos, s.segB[k])).normalized();
                s.alive[k] |= 2;
            }
            return s.dir[k];
        };
        const std::int32_t ia = s.segA[i], ib = s.segB[i];
        auto partner = [&](std::size_t k) __attribute__((always_inline)) {
            const std::int32_t ka = s.segA[k], kb = s.segB[k];
            if (!(closeIds(pos, ia, ka) || closeIds(pos, ia, kb) || closeIds(pos, ib, ka) || closeIds(pos, ib, kb))) return false;
            const DVector3 pj = at(pos, ka), pj1 = at(pos, kb);
            // Clearly apart in direction (the cosine squared below 1 - 1e-6, far outside the
            // tolerance whatever the rounding): no need for the exact test and its normalisations.
            const DVector3 dk = pj - pj1;
            const double dot = DVector3::Dot(di, dk);
            if (dot * dot < (1 - 1e-6) * (di2 * dk.sqrMagnitude())) return false;
            return std::abs(DVector3::Dot(direction(i), direction(k))) > 1 - cutDelta;
        };
        std::size_t j = none;
        if (useGrid) {
            auto visit = [&](std::int32_t v) {
                const auto k = static_cast<std::size_t>(v);
                if (k > i && k < j && (s.alive[k] & 1) && partner(k)) j = k;
            };
            s.grid.forNear(pi, visit);
            s.grid.forNear(pi1, visit);
        } else {
            for (std::size_t k = i + 1; k < s.segA.size(); ++k)
                if ((s.alive[k] & 1) && partner(k)) {
                    j = k;
                    break;
                }
        }
        if (j == none) continue;
        const DVector3 pj = at(pos, s.segA[j]), pj1 = at(pos, s.segB[j]);
        std::int32_t first;
        DVector3 near;
        if ((pi - pj).sqrMagnitude() < (pi1 - pj).sqrMagnitude()) {
            first = s.segB[i];
            near = pi;
        } else {
            first = s.segA[i];
            near = pi1;
        }
        const std::int32_t second = (near - pj).sqrMagnitude() < (near - pj1).sqrMagnitude() ? s.segB[j] : s.segA[j];
        s.alive[i] = 0;
        s.alive[j] = 0;
        const auto index = static_cast<std::int32_t>(s.segA.size());
        s.segA.push_back(first);
        s.segB.push_back(second);
        s.dir.emplace_back(NAN, NAN, NAN);
        s.alive.push_back(1);
        if (useGrid) {
            s.grid.insert(at(pos, first), index);
            s.grid.insert(at(pos, second), index);
        }
    }
    segments.clear();
    for (std::size_t k = 0; k < s.segA.size(); ++k)
        if (s.alive[k] & 1) {
            segments.push_back(s.segA[k]);
            segments.push_back(s.segB[k]);
        }
}

void removeClosePoints(const Vector3* pos, OutlineIds& points, OutlineScratch& s, std::size_t smallSetSize) {
    // Removing every later point near a kept one, rescanning after each removal, keeps exactly the points
    // that no earlier kept point is near.
    const std::size_t n = points.size();
    const bool useGrid = n > smallSetSize;
    if (useGrid) s.grid.reset(n, pointCell, pointReach);
    s.kept.clear();
    for (std::size_t k = 0; k < n; ++k) {
        const DVector3 p = at(pos, points[k]);
        bool duplicate = false;
        if (useGrid) {
            s.grid.forNear(p, [&](std::int32_t id) { duplicate = duplicate || closeIds(pos, id, points[k]); });
        } else {
            for (const std::int32_t id : s.kept)
                if (closeIds(pos, id, points[k])) {
                    duplicate = true;
                    break;
                }
        }
        if (duplicate) continue;
        s.kept.push_back(points[k]);
        if (useGrid) s.grid.insert(p, points[k]);
    }
    points.assign(s.kept.begin(), s.kept.end());
}

void removeClosePointsSkipping(const Vector3* pos, OutlineIds& points, OutlineScratch& s, std::size_t smallSetSize) {
    const std::size_t n = points.size();
    s.alive.assign(n, 1);
    const bool useGrid = n > smallSetSize;
    if (useGrid) {
        s.grid.reset(n, pointCell, pointReach);
        for (std::size_t k = 0; k < n; ++k) s.grid.insert(at(pos, points[k]), static_cast<std::int32_t>(k));
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!s.alive[i]) continue;
        const DVector3 pi = at(pos, points[i]);
        if (!useGrid) {
            bool skip = false;
            for (std::size_t k = i + 1; k < n; ++k) {
                if (!s.alive[k]) continue;
                if (skip) {
                    skip = false;
                    continue;
                }
                if (closeIds(pos, points[i], points[k])) {
                    s.alive[k] = 0;
                    skip = true;
                }
            }
            continue;
        }
        s.candidates.clear();
        s.grid.forNear(pi, [&](std::int32_t v) {
            const auto k = static_cast<std::size_t>(v);
            if (k > i && s.alive[k] && closeIds(pos, points[i], points[k])) s.candidates.push_back(v);
        });
        std::sort(s.candidates.begin(), s.candidates.end());
        // The point after each removed one is passed over: only a candidate matters, and only if it is
        // that very point.
        std::size_t skipped = none;
        for (const std::int32_t v : s.candidates) {
            const auto k = static_cast<std::size_t>(v);
            if (k == skipped) continue;
            s.alive[k] = 0;
            skipped = k + 1;
            while (skipped < n && !s.alive[skipped]) ++skipped;
        }
    }
    std::size_t w = 0;
    for (std::size_t k = 0; k < n; ++k)
        if (s.alive[k]) points[w++] = points[k];
    points.resize(w);
}

bool orderFan(const Vector3* pos, OutlineIds& points, OutlineScratch& s) {
    const std::size_t m = points.size();
    if (m < 3) return true;
    const std::uint64_t limit = static_cast<std::uint64_t>(m) * m;
    // Without ties every move removes at least one inversion of the angles, so at most this many follow.
    const std::uint64_t mostPlainMoves = static_cast<std::uint64_t>(m - 2) * (m - 3) / 2;
    std::uint64_t moves = 0;
    bool haveSnapshot = false;
    std::uint64_t power = 1, sinceSnapshot = 0;
    s.angle.resize(m);
    bool firstPass = true;
    for (;;) {
        const DVector3 p0 = at(pos, points[0]);
        const DVector3 d0 = (p0 - at(pos, points[1])).normalized();
        if (firstPass) {
            // The arc cosine falls as the cosine rises, by at least as much: cosines in [-1, 1] that lie
            // more than 1e-14 apart (dozens of units in the last place of any angle) give distinct
            // angles in the opposite order, so the angles themselves are not needed.
            firstPass = false;
            s.byAngle.clear();
            bool plain = true;
            for (std::size_t k = 2; k < m && plain; ++k) {
                const double c = DVector3::Dot(d0, (p0 - at(pos, points[k])).normalized());
                plain = c >= -1 && c <= 1;
                s.byAngle.emplace_back(-c, points[k]);
            }
            if (plain) {
                std::sort(s.byAngle.begin(), s.byAngle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
                for (std::size_t k = 1; k < s.byAngle.size() && plain; ++k) plain = s.byAngle[k].first - s.byAngle[k - 1].first > 1e-14;
            }
            if (plain) {
                for (std::size_t k = 2; k < m; ++k) points[k] = s.byAngle[k - 2].second;
                return true;
            }
        }
        // The angles hold until a tie move brings a new point 0.
        for (std::size_t k = 2; k < m; ++k) s.angle[k] = std::acos(DVector3::Dot(d0, (p0 - at(pos, points[k])).normalized()));

        // No NaN and no tie: the moves only sort, and a sort gives the same order at once.
        if (moves + mostPlainMoves <= limit) {
            s.byAngle.clear();
            bool plain = true;
            for (std::size_t k = 2; k < m && plain; ++k) {
                plain = !std::isnan(s.angle[k]);
                s.byAngle.emplace_back(s.angle[k], points[k]);
            }
            if (plain) {
                std::sort(s.byAngle.begin(), s.byAngle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
                for (std::size_t k = 1; k < s.byAngle.size() && plain; ++k) plain = s.byAngle[k - 1].first != s.byAngle[k].first;
            }
            if (plain) {
                for (std::size_t k = 2; k < m; ++k) points[k] = s.byAngle[k - 2].second;
                return true;
            }
        }

        // The moves one by one. After a plain move the positions before o cannot call for a move (the
        // points after them are the same set), so the scan resumes at o instead of 2: same moves.
        bool tieMoved = false;
        std::size_t o = 2;
        while (o + 1 < m && !tieMoved) {
            bool moved = false;
            for (std::size_t j = o + 1; j < m; ++j) {
                if (!(s.angle[o] >= s.angle[j])) continue;
                if (++moves > limit) return false;
                if (s.angle[o] != s.angle[j]) {
                    std::rotate(points.begin() + o, points.begin() + j, points.begin() + j + 1);
                    std::rotate(s.angle.begin() + o, s.angle.begin() + j, s.angle.begin() + j + 1);
                    moved = true;
                } else {
                    const std::size_t from = (p0 - at(pos, points[o])).sqrMagnitude() <= (p0 - at(pos, points[j])).sqrMagnitude() ? o : j;
                    std::rotate(points.begin(), points.begin() + from, points.begin() + from + 1);
                    tieMoved = true;
                }
                break;
            }
            if (!moved && !tieMoved) ++o;
        }
        if (!tieMoved) return true;

        // Only tie moves can cycle, and the state after one decides all that follows: a repeated state
        // never ends (Brent's cycle check, one snapshot).
        if (haveSnapshot && s.snapshot == points) return false;
        if (!haveSnapshot || ++sinceSnapshot == power) {
            s.snapshot.assign(points.begin(), points.end());
            haveSnapshot = true;
            power *= 2;
            sinceSnapshot = 0;
        }
    }
}
