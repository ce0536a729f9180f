// Double-precision 3-vector used by every geometric step of the compiler.
#pragma once

#include <cmath>

struct Vector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator*(double s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(double s) const { return {x / s, y / s, z / s}; }
    bool operator==(const Vector3&) const = default;

    double Dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vector3 Cross(const Vector3& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    double Length() const { return std::sqrt(Dot(*this)); }

    // A zero vector stays zero instead of turning into NaNs, so that a polygon whose corners
    // coincide degrades into a zero-area polygon rather than poisoning later comparisons.
    Vector3 Normalized() const {
        double len = Length();
        return len > 0.0 ? *this / len : Vector3{};
    }
};
