// dvector3.h: the double-precision 3-vector of the plane cut.
// Values enter by widening a float vector and leave by narrowing; every operation yields a new vector.
// Sums run left to right and nothing is guarded: the zero vector normalises to NaN, on purpose.
#pragma once
#include <cmath>
#include <string>

#include "platform/core/math.h"

struct DVector3 {
    double x = 0, y = 0, z = 0;

    constexpr DVector3() = default;
    constexpr DVector3(double a, double b, double c) : x(a), y(b), z(c) {}
    constexpr explicit DVector3(const Vector3& a) : x(a.x), y(a.y), z(a.z) {}   // exact widening

    constexpr double sqrMagnitude() const { return x * x + y * y + z * z; }
    DVector3 normalized() const {
        const double m = std::sqrt(sqrMagnitude());
        return {x / m, y / m, z / m};
    }
    // Each component rounded to the nearest float.
    Vector3 ToVector3() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
    // "(1.00000, -2.50000, 0.33333)": five decimals, the current locale's decimal separator.
    std::string ToString() const;

    static constexpr double Dot(const DVector3& a, const DVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr DVector3 Cross(const DVector3& a, const DVector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }

    friend constexpr DVector3 operator+(const DVector3& a, const DVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr DVector3 operator-(const DVector3& a, const DVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    // The scalar stands on the right only, as in every formula of the cut.
    friend constexpr DVector3 operator*(const DVector3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr DVector3 operator/(const DVector3& a, double s) { return {a.x / s, a.y / s, a.z / s}; }
};
