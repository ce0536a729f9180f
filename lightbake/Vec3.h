// The little vector arithmetic the light compiler needs, in world units (y up).
#pragma once

#include <cmath>

namespace lightbake {

struct Vec3 {
    float x = 0, y = 0, z = 0;

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Multiplies component by component; the scalar product is Dot.
    Vec3 operator*(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    // There is no range check: an index other than 0 and 1 reads z.
    float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
};

inline float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Right-handed: x cross y gives z, and swapping the arguments flips the sign.
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3& v) {
    return std::sqrt(Dot(v, v));
}
// A zero vector has no direction and comes back as zero instead of dividing by zero.
inline Vec3 Normalize(const Vec3& v) {
    const float length = Length(v);
    return length > 0 ? v * (1.0f / length) : Vec3{};
}
// Takes each component on its own, and fmax prefers a number to a NaN.
inline Vec3 Max(const Vec3& a, const Vec3& b) {
    return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
}

} // namespace lightbake
