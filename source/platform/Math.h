// Vectors and 4x4 matrices in the game's convention: left-handed, +y up, row vectors
// multiplied on the left (p' = p * M), angles in radians. Plain value types, no SIMD.
#pragma once

#include <cmath>

namespace platform {

struct Vec2 {
    float x = 0, y = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;
};

inline constexpr Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}
inline constexpr float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3& v) {
    return std::sqrt(Dot(v, v));
}
inline constexpr float LengthSq(const Vec3& v) {
    return Dot(v, v);
}
inline bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// A zero vector stays zero instead of turning into NaNs.
Vec3 Normalize(const Vec3& v);

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

// Row-major storage: m[row][col]; the translation sits in row 3.
struct Matrix {
    float m[4][4] = {};

    static Matrix Identity();
    Matrix operator*(const Matrix& o) const;
    bool operator==(const Matrix&) const = default;
};

Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float x, float y, float z);
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
// Rotation about an arbitrary axis (normalised internally).
Matrix MatrixRotationAxis(const Vec3& axis, float angle);
// Roll about z, then pitch about x, then yaw about y.
Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
Matrix MatrixLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);
// The view matrix of an eye with the given axes: world points go to (right, up, forward)
// coordinates relative to the eye.
Matrix MatrixViewFromAxes(const Vec3& eye, const Vec3& right, const Vec3& up, const Vec3& forward);
// Depth maps to 0 at the near plane and 1 at the far plane.
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
Matrix MatrixTranspose(const Matrix& a);
// Returns false (and leaves out untouched) when the matrix is singular.
bool MatrixInverse(const Matrix& a, Matrix& out);

// Transforms a point (w = 1) and divides by the resulting w.
Vec3 TransformCoord(const Vec3& v, const Matrix& m);
// Transforms a direction (w = 0): translation is ignored.
Vec3 TransformNormal(const Vec3& v, const Matrix& m);

constexpr float Pi = 3.14159265358979323846f;

} // namespace platform
