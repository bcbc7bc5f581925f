/*
 * Cuts a triangle mesh by a plane into two pieces and closes each with a cap over the cut. After
 * an input check, Cut sorts and splits the triangles into a positive and a negative point list
 * while collecting the cut segments. reduceMesh then rebuilds sets of equally facing triangles as
 * fans, and only after that is the cap added, so caps are never reduced. A set that cannot be
 * rebuilt runs the cut again with a shifted plane. The flags in PlaneCutState carry that outcome
 * back through the nested calls, and pieces are written only by a Cut that reaches its end.
 */
#include "reference_cut.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "slicing/dvector3.h"

namespace {
// Mostly compared with squared lengths, so points count as touching when closer than sqrt(delta).
const double delta = cutDelta;
}  // namespace

// Cap step A and reduction step 4: merge touching parallel segments.
void referenceMerge(ReferencePoints& e) {
    // Points are read in pairs, (i, i + 1) being one segment, so the size must be even. Each pass
    // advances i or shortens the list by one segment, so the loop ends.
    std::size_t i = 0;
    while (i < e.size()) {
        std::size_t found = 0;
        bool any = false;
        for (std::size_t j = i + 2; j < e.size(); j += 2) {
            const bool parallel =
                std::abs(DVector3::Dot((e.p[i] - e.p[i + 1]).normalized(), (e.p[j] - e.p[j + 1]).normalized())) > 1 - delta;
            if (!parallel) continue;
            if ((e.p[i] - e.p[j]).sqrMagnitude() < delta || (e.p[i] - e.p[j + 1]).sqrMagnitude() < delta ||
                (e.p[i + 1] - e.p[j]).sqrMagnitude() < delta || (e.p[i + 1] - e.p[j + 1]).sqrMagnitude() < delta) {
                found = j;
                any = true;
                break;
            }
        }
        if (!any) {
            i += 2;
            continue;
        }
        const std::size_t j = found;
        std::size_t first, second;
        DVector3 n;
        // n is the end of segment i nearer to p[j]; the two ends away from the joint are kept. For
        // (0,1) and (2,1) on a line, p[j] = 2 is nearer to 1, so n = 1, first is the 0, second the
        // 2, and the result is (0,2).
        if ((e.p[i] - e.p[j]).sqrMagnitude() < (e.p[i + 1] - e.p[j]).sqrMagnitude()) {
            first = i + 1;
            n = e.p[i];
        } else {
            first = i;
            n = e.p[i + 1];
        }
        second = (n - e.p[j]).sqrMagnitude() < (n - e.p[j + 1]).sqrMagnitude() ? j + 1 : j;
        e.addFrom(e, first);
        e.addFrom(e, second);
        // j goes first because erasing i would shift it. i is not advanced: the next segment has
        // moved into its place.
        e.erase(j, 2);
        e.erase(i, 2);
    }
}

// Fan order (cap step C, reduction step 6). False when the moves never end: an order after a tie move
// repeats, or more than m^2 moves.
bool referenceFanOrder(ReferencePoints& e) {
    const std::size_t m = e.size();
    const std::size_t limit = m * m;
    std::size_t moves = 0;
    std::vector<std::vector<DVector3>> seen;
    std::vector<double> angle(m);
    // Angles at p[0], measured from the direction to p[1], so they must be recomputed when either
    // point changes. p[1] is read at once: callers pass three or more points.
    auto angles = [&] {
        for (std::size_t k = 0; k < m; ++k)
            angle[k] = std::acos(DVector3::Dot((e.p[0] - e.p[1]).normalized(), (e.p[0] - e.p[k]).normalized()));
    };
    angles();
    std::size_t o = 2;
    while (o + 1 < e.size()) {
        bool moved = false;
        for (std::size_t j = o + 1; j < e.size(); ++j) {
            if (angle[o] >= angle[j]) {
                if (angle[o] != angle[j]) {
                    e.move(j, o);
                    // This move leaves p[0] and p[1] alone, so the angles stay valid and only
                    // follow their points.
                    const double a = angle[j];
                    angle.erase(angle.begin() + static_cast<std::ptrdiff_t>(j));
                    angle.insert(angle.begin() + static_cast<std::ptrdiff_t>(o), a);
                } else {
                    // On a tie the point nearer to p[0] becomes the new p[0]. With (0,0), (1,0),
                    // (0,1), (0,2), the last two tie at 90 degrees; (0,1) moves to the front, the
                    // angles of (1,0) and (0,2) become 45 and 180, and the order is settled.
                    if ((e.p[0] - e.p[o]).sqrMagnitude() <= (e.p[0] - e.p[j]).sqrMagnitude())
                        e.move(o, 0);
                    else
                        e.move(j, 0);
                    angles();
                    // The next moves depend only on the order, so meeting an earlier one again
                    // means an endless loop. Moves only permute the points, so exact comparison is
                    // enough.
                    for (const auto& s : seen) {
                        bool same = true;
                        for (std::size_t k = 0; k < m && same; ++k)
                            same = s[k].x == e.p[k].x && s[k].y == e.p[k].y && s[k].z == e.p[k].z;
                        if (same) return false;
                    }
                    seen.push_back(e.p);
                }
                if (++moves > limit) return false;
                moved = true;
                break;
            }
        }
        // A move can upset positions already checked, so the scan starts over.
        if (moved)
            o = 2;
        else
            ++o;
    }
    return true;
}

void referenceRemoveClose(ReferencePoints& e) {
    // The first of several touching points stays. No point is passed over after an erase, so the
    // survivors are all at least sqrt(delta) apart.
    for (std::size_t j = 0; j < e.size(); ++j)
        for (std::size_t k = j + 1; k < e.size();) {
            if ((e.p[j] - e.p[k]).sqrMagnitude() < delta) {
                e.erase(k, 1);
                k = j + 1;
            } else {
                ++k;
            }
        }
}

void referenceRemoveCloseSkipping(ReferencePoints& e) {
    // After an erase the next point slides into k and the loop steps past it, so this pass does
    // not compare it with i. Three equal points in a row therefore leave two.
    for (std::size_t i = 0; i < e.size(); ++i)
        for (std::size_t k = i + 1; k < e.size(); ++k)
            if ((e.p[i] - e.p[k]).sqrMagnitude() < delta) e.erase(k, 1);
}

std::size_t referenceRemoveInterior(ReferencePoints& e) {
    std::size_t interior = 0;
    // Triangles with the same facing run along a shared edge in opposite directions, so such a
    // pair of segments is inside the set and both go. Two triangles forming a quad give six edges,
    // one pair removed and four outline edges left.
    for (std::size_t i = 0; i < e.size();) {
        bool found = false;
        for (std::size_t o = i + 2; o < e.size(); o += 2)
            if ((e.p[o + 1] - e.p[i]).sqrMagnitude() < delta && (e.p[o] - e.p[i + 1]).sqrMagnitude() < delta) {
                e.erase(o, 2);
                e.erase(i, 2);
                ++interior;
                found = true;
                break;
            }
        if (!found) i += 2;
    }
    return interior;
}

namespace {

int numRep(int i) { return i >= 0 ? i % 3 : 0; }

// The split point as the piece keeps it: rounded to single precision. GCC 12's SLP vectorizer drops a
// narrowing that is followed at once by a widening (x and y come out unrounded), so the rounded value
// passes through memory the optimiser may not look into.
DVector3 narrowed(const DVector3& p) {
    Vector3 rounded = p.ToVector3();
    asm("" : "+m"(rounded));
    return DVector3(rounded);
}

// Unit normal from the winding; normalising the edges first keeps triangle size out of it.
DVector3 facingOf(const ReferencePoints& v, std::size_t t) {
    return DVector3::Cross((v.p[t + 1] - v.p[t]).normalized(), (v.p[t + 2] - v.p[t + 1]).normalized()).normalized();
}

// Holds its arguments by reference, so they must outlive it. The retry runs on the same object and
// shares state_ and out_.
class Reference {
public:
    Reference(const MeshArrays& mesh, const CutPose& pose, PlaneCutState& state, PlaneCutResult& out)
        : mesh_(mesh), pose_(pose), state_(state), out_(out) {}

    void Cut(const Plane& cutPlane, int depth);

private:
    void reduceMesh(ReferencePoints& part, const Plane& cutPlane, int depth);
    // Rebuilds the set; false when its check fails.
    bool rebuild(ReferencePoints& v, std::vector<DVector3>& facing, const std::vector<std::size_t>& group, std::size_t& l);
    void failure(const Plane& cutPlane, int depth);

    const MeshArrays& mesh_;
    const CutPose& pose_;
    PlaneCutState& state_;
    PlaneCutResult& out_;
};

void Reference::Cut(const Plane& cutPlane, int depth) {
    // A shifted plane can fail here too; the flags then tell failure() that the retry gave
    // nothing, and out_ is untouched.
    if (!std::isfinite(cutPlane.distance) || !std::isfinite(cutPlane.normal.x) || !std::isfinite(cutPlane.normal.y) ||
        !std::isfinite(cutPlane.normal.z) || DVector3(cutPlane.normal).sqrMagnitude() < delta) {
        state_.returnBool = true;
        state_.returnBool3 = true;
        return;
    }
    // returnBool2 is left alone: during a retry it is already true, which is how failure() knows
    // not to start another.
    state_.returnBool = false;
    ReferencePoints pos, neg;
    std::vector<DVector3> cutReferencePoints;
    // Sides, split points and outline in the mesh's own coordinates, against the plane brought there in
    // double precision.
    const LocalPlane local = localPlaneOf(pose_, cutPlane);
    const DVector3 n = local.normal;
    const double d = local.distance;
    const std::vector<std::uint32_t>& triangles = mesh_.indices;

    auto distanceOf = [&](std::uint32_t vertex) {
        double s = DVector3::Dot(n, DVector3(mesh_.vertices[vertex])) + d;
        // Vertices within sqrt(delta) of the plane count as exactly on it, which avoids sliver
        // triangles.
        if (s * s < delta) s = 0;
        return s;
    };
    bool anyBelow = false;
    // With nothing below the plane the whole mesh goes to pos. Otherwise a face lying on the
    // plane, having no positive corner, would be sent to neg: a unit box touched at x = -0.5 has
    // to give 12 and 0 triangles.
    for (const std::uint32_t t : triangles) anyBelow = anyBelow || distanceOf(t) < 0;

    auto appendWhole = [&](ReferencePoints& part, std::size_t i) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = triangles[i + k];
            part.add(DVector3(mesh_.vertices[v]), mesh_.normals[v], mesh_.uvs[v]);
        }
    };
    auto appendTriangle = [&](ReferencePoints& part, const DVector3& a, const Vector2& ua, const Vector3& na, const DVector3& b,
                              const Vector2& ub, const Vector3& nb, const DVector3& c, const Vector2& uc, const Vector3& nc) {
        if ((a - b).sqrMagnitude() < delta || (b - c).sqrMagnitude() < delta || (a - c).sqrMagnitude() < delta) return;
        part.add(a, na, ua);
        part.add(b, nb, ub);
        part.add(c, nc, uc);
    };

    for (std::size_t i = 0; i < triangles.size(); i += 3) {
        if (!anyBelow) {
            appendWhole(pos, i);
            continue;
        }
        DVector3 p[3];
        double s[3];
        bool positive[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = DVector3(mesh_.vertices[triangles[i + k]]);
            s[k] = distanceOf(triangles[i + k]);
            positive[k] = s[k] > 0;
        }
        const int count = int(positive[0]) + int(positive[1]) + int(positive[2]);
        if (count == 3) {
            appendWhole(pos, i);
            continue;
        }
        if (count == 0) {
            appendWhole(neg, i);
            continue;
        }
        // L is the corner alone on its side: the positive one when count is 1, the other when
        // count is 2. Sides (+,+,-) give L = 2. Taking B and C in cyclic order keeps the winding.
        int L = 0;
        for (int k = 0; k < 3; ++k)
            if (positive[k] == (count == 1)) L = k;
        const int iB = (L + 1) % 3, iC = (L + 2) % 3;
        const std::uint32_t vL = triangles[i + L], vB = triangles[i + iB], vC = triangles[i + iC];
        const DVector3 A = p[L], B = p[iB], C = p[iC];

        auto intersection = [&](const DVector3& X, double sX, std::uint32_t vX, DVector3& local, Vector2& uv) {
            // A corner on the plane is used as it is. If it is the lone one, D and E both equal A,
            // so the lone triangle and the segment vanish and the triangle goes over whole.
            if (s[L] == 0) {
                local = DVector3(mesh_.vertices[vL]);
                uv = mesh_.uvs[vL];
            } else if (sX == 0) {
                local = DVector3(mesh_.vertices[vX]);
                uv = mesh_.uvs[vX];
            } else {
                // A and X are strictly on opposite sides here, so the divisor is not zero. For A =
                // (-1,0,0), X = (1,0,0) and the plane x = 0, t = -1 / -2 = 0.5 and D is the
                // origin.
                const double t = (DVector3::Dot(n, A) + d) / DVector3::Dot(n, A - X);
                const DVector3 D = A + (X - A) * t;
                const float f = std::clamp(static_cast<float>(std::sqrt((D - A).sqrMagnitude() / (A - X).sqrMagnitude())), 0.0f, 1.0f);
                uv = mesh_.uvs[vL] + (mesh_.uvs[vX] - mesh_.uvs[vL]) * f;
                local = narrowed(D);
            }
        };
        DVector3 Dl, El;
        Vector2 uvD, uvE;
        intersection(B, s[iB], vB, Dl, uvD);
        intersection(C, s[iC], vC, El, uvE);
        if (!((Dl - El).sqrMagnitude() < delta)) {
            cutReferencePoints.push_back(Dl);
            cutReferencePoints.push_back(El);
        }
        const Vector3 nL = mesh_.normals[vL];
        const DVector3 Al(mesh_.vertices[vL]), Bl(mesh_.vertices[vB]), Cl(mesh_.vertices[vC]);
        ReferencePoints& loneSide = count == 1 ? pos : neg;
        ReferencePoints& otherSide = count == 1 ? neg : pos;
        // D lies on AB and E on AC. The lone side gets one triangle and the quad D, B, C, E is
        // split along EB, all in the original winding. appendTriangle drops those with touching
        // corners. New points take the lone corner's normal on both sides.
        appendTriangle(loneSide, Dl, uvD, nL, El, uvE, nL, Al, mesh_.uvs[vL], nL);
        appendTriangle(otherSide, El, uvE, nL, Bl, mesh_.uvs[vB], mesh_.normals[vB], Cl, mesh_.uvs[vC], mesh_.normals[vC]);
        appendTriangle(otherSide, El, uvE, nL, Dl, uvD, nL, Bl, mesh_.uvs[vB], mesh_.normals[vB]);
    }

    reduceMesh(pos, cutPlane, depth);
    // Set when a retry has already filled out_ or when this attempt gave up; going on would
    // overwrite the retry's pieces.
    if (state_.returnBool) return;
    reduceMesh(neg, cutPlane, depth);
    if (state_.returnBool) return;

    if (!cutReferencePoints.empty()) {
        ReferencePoints outline;
        for (const DVector3& q : cutReferencePoints) outline.add(q, Vector3(0), Vector2(0));
        // Merging needs the points still paired as segments, so it comes before duplicates are
        // removed. An outline with under three points or no stable fan order leaves the pieces
        // without a cap.
        referenceMerge(outline);
        referenceRemoveClose(outline);
        if (outline.size() >= 3 && referenceFanOrder(outline)) {
            const std::size_t m = outline.size();
            const Vector3 nf = cutPlane.normal;
            for (std::size_t j = 1; j + 1 < m; ++j) {
                const DVector3 P0 = outline.p[0], Pj = outline.p[j], Pj1 = outline.p[j + 1];
                for (int k = 0; k < 3; ++k) {
                    // Three normals and uvs per piece match the three points inserted below; the
                    // lists must stay equally long.
                    pos.normal.push_back(-nf);
                    pos.uv.emplace_back(0, 0);
                    neg.normal.push_back(nf);
                    neg.uv.emplace_back(0, 0);
                }
                const Vector3 c = DVector3::Cross((Pj - P0).normalized(), (Pj1 - Pj).normalized()).ToVector3();
                const Vector3 cw = pose_.rotation * c;
                const float cn = cw.x * nf.x + cw.y * nf.y + cw.z * nf.z;
                // The winding must agree with the cap normals, -nf on pos and nf on neg. For nf =
                // +z and the fan triangle (0,0), (1,0), (1,1), cn is 1, so pos takes the swapped
                // order, facing -z.
                if (delta > static_cast<double>(cn)) {
                    pos.p.insert(pos.p.end(), {P0, Pj, Pj1});
                    neg.p.insert(neg.p.end(), {Pj, P0, Pj1});
                } else {
                    pos.p.insert(pos.p.end(), {Pj, P0, Pj1});
                    neg.p.insert(neg.p.end(), {P0, Pj, Pj1});
                }
            }
        }
    }

    // Every triangle gets its own three vertices, so the indices simply count up.
    auto narrow = [](const ReferencePoints& part, MeshArrays& piece) {
        for (std::size_t i = 0; i < part.size(); ++i) {
            piece.vertices.push_back(part.p[i].ToVector3());
            piece.normals.push_back(part.normal[i]);
            piece.uvs.push_back(part.uv[i]);
            piece.indices.push_back(static_cast<std::uint32_t>(i));
        }
    };
    out_.positive = {};
    out_.negative = {};
    narrow(pos, out_.positive);
    narrow(neg, out_.negative);
    out_.posTriangles = pos.size() / 3;
    out_.negTriangles = neg.size() / 3;
    out_.plane = cutPlane;
    out_.retried = depth > 0;
    out_.status = CutStatus::Cut;
}

void Reference::reduceMesh(ReferencePoints& v, const Plane& cutPlane, int depth) {
    // Facings once per triangle, kept in step with the list (the fans in front are never scanned again).
    std::vector<DVector3> facing;
    for (std::size_t t = 0; t < v.size(); t += 3) facing.push_back(facingOf(v, t));
    std::size_t l = 0;
    for (;;) {
        if (l >= v.size()) return;
        std::vector<std::size_t> group{l};
        if (l + 3 < v.size()) {
            // Only later triangles are compared, as earlier ones have already been grouped or
            // found to stand alone.
            for (std::size_t t = l + 3; t < v.size(); t += 3)
                if (DVector3::Dot(facing[l / 3], facing[t / 3]) > 1 - delta) group.push_back(t);
            if (group.size() >= 2) {
                if (!rebuild(v, facing, group, l)) {
                    failure(cutPlane, depth);
                    return;
                }
                // rebuild has already moved l to the next unscanned triangle.
                continue;
            }
        }
        l += 3;
    }
}

bool Reference::rebuild(ReferencePoints& v, std::vector<DVector3>& facing, const std::vector<std::size_t>& group, std::size_t& l) {
    ReferencePoints e;
    for (const std::size_t g : group)
        for (int j = 0; j < 3; ++j) {
            e.addFrom(v, g + j);
            e.addFrom(v, g + numRep(j + 1));
        }
    const std::size_t interior = referenceRemoveInterior(e);
    // Triangles joined into one simple polygon share one edge fewer than their number. Two
    // separate triangles share none, and four around a centre point share four, so both fail. All
    // checks come before v is changed, so a failed set stays intact.
    if (interior != group.size() - 1) return false;
    // Joins outline edges split at a point in mid-side, so that point drops out and the fan needs
    // fewer triangles.
    referenceMerge(e);
    referenceRemoveCloseSkipping(e);
    if (e.size() < 3) return false;
    if (!referenceFanOrder(e)) return false;
    const std::size_t m = e.size();
    // Each triangle is inserted back to front and ahead of the previous one. The outline B, C, E,
    // D thus gives (B,E,D), then (B,C,E).
    for (std::size_t j = 0; j + 3 <= m; ++j) {
        v.insertAt(0, e.p[j + 2], e.normal[j + 2], e.uv[j + 2]);
        v.insertAt(0, e.p[j + 1], e.normal[j + 1], e.uv[j + 1]);
        v.insertAt(0, e.p[0], e.normal[0], e.uv[0]);
        // Keeps one facing per triangle; NaN compares false, so it can match nothing.
        facing.insert(facing.begin(), DVector3(NAN, NAN, NAN));
    }
    // The new fan shifted the old triangles by 3m - 6 points. With m = 4 and group {0, 3}, those
    // at 9 and then 6 are erased; going from the back keeps the remaining offsets right.
    for (std::size_t k = group.size(); k-- > 0;) {
        v.erase(group[k] + 3 * m - 6, 3);
        facing.erase(facing.begin() + static_cast<std::ptrdiff_t>((group[k] + 3 * m - 6) / 3));
    }
    l = l + 3 * (m - 2);
    return true;
}

void Reference::failure(const Plane& cutPlane, int depth) {
    // Already inside a retry: report failure to the outer call instead of shifting again.
    if (state_.returnBool2) {
        state_.returnBool = true;
        state_.returnBool3 = true;
        return;
    }
    state_.returnBool2 = true;
    const Vector3 n = cutPlane.normal;
    // For a unit normal, a point on the plane moved by 0.02 along each axis. The distance falls by
    // 0.02 times the sum of the normal's components: normal (1,0,0) turns -0.5 into -0.52.
    const Vector3 P = (-n) * cutPlane.distance + Vector3(0.02f, 0.02f, 0.02f);
    const Plane shifted{n, -(n.x * P.x + n.y * P.y + n.z * P.z)};
    Cut(shifted, depth + 1);
    // After a failed retry the first attempt carries on with this side as far as it was reduced,
    // and returnBool3 stays true as the record. After a successful one, returnBool stops the outer
    // Cut.
    if (state_.returnBool3) {
        state_.returnBool = false;
        state_.returnBool2 = false;
    } else {
        state_.returnBool = true;
    }
}

}  // namespace

// Pass a fresh state for each cut: returnBool2 stays true after a successful retry and would make
// the next failure give up at once. Refused input returns before the state is touched here.
PlaneCutResult referenceCut(const MeshArrays& mesh, const CutPose& pose, const Plane& plane, PlaneCutState& state) {
    PlaneCutResult out;
    const CutStatus check = checkCutInput(mesh, pose, plane);
    if (check != CutStatus::Cut) {
        out.status = check;
        return out;
    }
    Reference(mesh, pose, state, out).Cut(plane, 0);
    return out;
}
