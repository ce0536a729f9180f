// Matrix helpers for the row-vector, left-handed convention of Math.h.
#include "Math.h"

namespace platform {

// Builds, combines and inverts 4x4 transforms and applies them to points and directions. Vectors
// are rows on the left, so in a product A * B the transform A acts first, and the composed
// rotations rely on that order. Nothing is shared between calls: results come back by value,
// except that MatrixInverse fills the caller's matrix and reports whether it could. MatrixLookAtLH
// derives its axes with Normalize and Cross and leaves the layout to MatrixViewFromAxes. Normalize
// returns zero for a zero vector, because dividing by its length would give NaNs.
Vec3 Normalize(const Vec3& v) {
    float len = Length(v);
    if (len <= 0.0f) {
        return {};
    }
    return v / len;
}

Matrix Matrix::Identity() {
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        r.m[i][i] = 1.0f;
    }
    return r;
}

// The left operand acts first: MatrixScaling(2, 2, 2) * MatrixTranslation(1, 0, 0) takes x = 3 to
// 7, while the reverse order gives 8.
Matrix Matrix::operator*(const Matrix& o) const {
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) {
                s += m[i][k] * o.m[k][j];
            }
            r.m[i][j] = s;
        }
    }
    return r;
}

Matrix MatrixTranslation(float x, float y, float z) {
    Matrix r = Matrix::Identity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix MatrixScaling(float x, float y, float z) {
    Matrix r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    // A fresh Matrix is all zeros, so the corner must be set by hand; left at 0 it would wipe out
    // the translation of a matrix multiplied on the right.
    r.m[3][3] = 1;
    return r;
}

Matrix MatrixRotationX(float a) {
    Matrix r = Matrix::Identity();
    float c = std::cos(a), s = std::sin(a);
    // Row 1 is where +y goes: at a quarter turn c = 0 and s = 1, so +y lands on +z.
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

Matrix MatrixRotationY(float a) {
    Matrix r = Matrix::Identity();
    float c = std::cos(a), s = std::sin(a);
    // The minus sits in the upper row here, unlike in the X and Z rotations: a quarter turn takes
    // +z to +x and +x to -z.
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

Matrix MatrixRotationZ(float a) {
    Matrix r = Matrix::Identity();
    float c = std::cos(a), s = std::sin(a);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

Matrix MatrixRotationAxis(const Vec3& axis, float a) {
    // The formula below holds for a unit axis only. For the axis (0, 0, 1) it reduces to
    // MatrixRotationZ.
    Vec3 n = Normalize(axis);
    float c = std::cos(a), s = std::sin(a), t = 1 - c;
    Matrix r = Matrix::Identity();
    r.m[0][0] = t * n.x * n.x + c;
    r.m[0][1] = t * n.x * n.y + s * n.z;
    r.m[0][2] = t * n.x * n.z - s * n.y;
    r.m[1][0] = t * n.x * n.y - s * n.z;
    r.m[1][1] = t * n.y * n.y + c;
    r.m[1][2] = t * n.y * n.z + s * n.x;
    r.m[2][0] = t * n.x * n.z + s * n.y;
    r.m[2][1] = t * n.y * n.z - s * n.x;
    r.m[2][2] = t * n.z * n.z + c;
    return r;
}

Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    return MatrixRotationZ(roll) * MatrixRotationX(pitch) * MatrixRotationY(yaw);
}

Matrix MatrixViewFromAxes(const Vec3& eye, const Vec3& right, const Vec3& up, const Vec3& forward) {
    Matrix r = Matrix::Identity();
    const Vec3* axes[3] = {&right, &up, &forward};
    // Each axis fills a column, so multiplying a row vector by the matrix takes its dot product
    // with each axis. Row 3 moves the eye to the origin: with the eye at (0, 0, -5) and forward
    // (0, 0, 1), m[3][2] is 5 and the world origin gets depth 5. The axes must be unit length and
    // perpendicular, or the view is scaled or skewed.
    for (int c = 0; c < 3; ++c) {
        r.m[0][c] = axes[c]->x;
        r.m[1][c] = axes[c]->y;
        r.m[2][c] = axes[c]->z;
        r.m[3][c] = -Dot(eye, *axes[c]);
    }
    return r;
}

Matrix MatrixLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up) {
    Vec3 z = Normalize(at - eye);
    // The order of the operands fixes the handedness: up (0, 1, 0) crossed with z (0, 0, 1) gives
    // +x. The given up need not be perpendicular to the view direction, only not parallel to it;
    // the true up is Cross(z, x), already unit length.
    Vec3 x = Normalize(Cross(up, z));
    return MatrixViewFromAxes(eye, x, Cross(z, x), z);
}

Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
    float yScale = 1.0f / std::tan(fovY / 2);
    float xScale = yScale / aspect;
    Matrix r;
    r.m[0][0] = xScale;
    r.m[1][1] = yScale;
    r.m[2][2] = zf / (zf - zn);
    // Copies the view depth into w, which the later division uses. With zn = 1 and zf = 5 the
    // depth terms are 1.25 and -1.25, so z = 1 gives 0 / 1 = 0 and z = 5 gives 5 / 5 = 1.
    r.m[2][3] = 1;
    r.m[3][2] = -zn * zf / (zf - zn);
    return r;
}

Matrix MatrixTranspose(const Matrix& a) {
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[j][i];
        }
    }
    return r;
}

bool MatrixInverse(const Matrix& a, Matrix& out) {
    // Gauss-Jordan elimination with partial pivoting on an augmented copy.
    double w[4][8];
    // The left half starts as the matrix and the right half as identity; the row steps that turn
    // the left into identity turn the right into the inverse. Working on a copy also lets a and
    // out be the same object.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            w[i][j] = a.m[i][j];
            w[i][j + 4] = (i == j) ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r) {
            if (std::fabs(w[r][col]) > std::fabs(w[pivot][col])) {
                pivot = r;
            }
        }
        if (std::fabs(w[pivot][col]) < 1e-12) {
            return false;
        }
        if (pivot != col) {
            for (int j = 0; j < 8; ++j) {
                std::swap(w[pivot][j], w[col][j]);
            }
        }
        double inv = 1.0 / w[col][col];
        for (int j = 0; j < 8; ++j) {
            w[col][j] *= inv;
        }
        for (int r = 0; r < 4; ++r) {
            if (r != col && w[r][col] != 0.0) {
                // The factor is saved first, because the loop zeroes w[r][col] on its way through
                // the row.
                double f = w[r][col];
                for (int j = 0; j < 8; ++j) {
                    w[r][j] -= f * w[col][j];
                }
            }
        }
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out.m[i][j] = static_cast<float>(w[i][j + 4]);
        }
    }
    return true;
}

Vec3 TransformCoord(const Vec3& v, const Matrix& m) {
    float x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0];
    float y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1];
    float z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2];
    float w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3];
    // A w of 0 has no finite point, so the undivided coordinates are returned.
    if (w != 0.0f && w != 1.0f) {
        return {x / w, y / w, z / w};
    }
    return {x, y, z};
}

Vec3 TransformNormal(const Vec3& v, const Matrix& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

} // namespace platform
