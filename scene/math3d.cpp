/*
 * Turns rotations, scales and moves into matrices, combines them and applies them to points.
 * fromAxisAngle() makes a quaternion, quaternion products chain such turns, and rotation()
 * converts the result to a matrix that multiplies with the scaling and translation ones. Each of
 * these three builders starts from the identity a default TMatrix3D holds and writes only its own
 * cells, so the fourth column stays 0, 0, 0, 1. A zero axis, a zero quaternion or a singular
 * matrix yields the identity instead of a division by zero.
 */
#include "scene/math3d.h"

namespace brasa {

TMatrix3D TMatrix3D::scaling(const TPoint3D& s) {
    TMatrix3D r;
    r.m[0][0] = s.X;
    r.m[1][1] = s.Y;
    r.m[2][2] = s.Z;
    return r;
}

TMatrix3D TMatrix3D::translation(const TPoint3D& t) {
    TMatrix3D r;
    r.m[3][0] = t.X;
    r.m[3][1] = t.Y;
    r.m[3][2] = t.Z;
    return r;
}

TMatrix3D TMatrix3D::rotation(const TQuaternion3D& q0) {
    // The formulas below hold for unit quaternions only; another length would distort the turn. At
    // 90 degrees about Z, z = w = 0.7071, so the first row becomes (0, 1, 0) and the point (1, 0,
    // 0) goes to (0, 1, 0).
    const TQuaternion3D q = q0.normalized();
    const float x = q.X, y = q.Y, z = q.Z, w = q.W;
    TMatrix3D r;
    r.m[0][0] = 1 - 2 * (y * y + z * z);
    r.m[0][1] = 2 * (x * y + z * w);
    r.m[0][2] = 2 * (x * z - y * w);
    r.m[1][0] = 2 * (x * y - z * w);
    r.m[1][1] = 1 - 2 * (x * x + z * z);
    r.m[1][2] = 2 * (y * z + x * w);
    r.m[2][0] = 2 * (x * z + y * w);
    r.m[2][1] = 2 * (y * z - x * w);
    r.m[2][2] = 1 - 2 * (x * x + y * y);
    return r;
}

TMatrix3D TMatrix3D::operator*(const TMatrix3D& b) const {
    TMatrix3D r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j] + m[i][3] * b.m[3][j];
    return r;
}

bool operator==(const TMatrix3D& a, const TMatrix3D& b) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (a.m[i][j] != b.m[i][j]) return false;
    return true;
}

// The fourth column is ignored and nothing is divided by w, so this suits affine matrices, not a
// perspective projection.
TPoint3D TMatrix3D::transformPoint(const TPoint3D& p) const {
    return {p.X * m[0][0] + p.Y * m[1][0] + p.Z * m[2][0] + m[3][0],
            p.X * m[0][1] + p.Y * m[1][1] + p.Z * m[2][1] + m[3][1],
            p.X * m[0][2] + p.Y * m[1][2] + p.Z * m[2][2] + m[3][2]};
}

TPoint3D TMatrix3D::transformDirection(const TPoint3D& d) const {
    return {d.X * m[0][0] + d.Y * m[1][0] + d.Z * m[2][0],
            d.X * m[0][1] + d.Y * m[1][1] + d.Z * m[2][1],
            d.X * m[0][2] + d.Y * m[1][2] + d.Z * m[2][2]};
}

TMatrix3D TMatrix3D::transposed() const {
    TMatrix3D r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
    return r;
}

TMatrix3D TMatrix3D::inverse() const {
    // Gauss-Jordan in double precision; scene matrices are small and well conditioned.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m[i][j];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        // Taking the column's largest remaining entry avoids dividing by a zero or tiny diagonal
        // while another row would serve, and limits rounding error.
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        if (std::fabs(a[pivot][c]) < 1e-12) return identity();
        if (pivot != c)
            for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[pivot][j]);
        const double inv = 1.0 / a[c][c];
        for (int j = 0; j < 8; ++j) a[c][j] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            // Copied first, since the loop overwrites a[r][c] at j == c while later columns still
            // need its old value.
            const double f = a[r][c];
            for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
        }
    }
    TMatrix3D r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(a[i][j + 4]);
    return r;
}

TQuaternion3D TQuaternion3D::fromAxisAngle(const TPoint3D& axis, double degrees) {
    const double len = std::sqrt(double(axis.X) * axis.X + double(axis.Y) * axis.Y + double(axis.Z) * axis.Z);
    if (len == 0) return identity();
    const double half = degrees * kDegToRad / 2;
    // Dividing by the length here normalises the axis in the same step: axis (0, 0, 2) at 90
    // degrees gives s = 0.3536, so Z = W = 0.7071.
    const double s = std::sin(half) / len;
    return {static_cast<float>(axis.X * s), static_cast<float>(axis.Y * s), static_cast<float>(axis.Z * s),
            static_cast<float>(std::cos(half))};
}

TQuaternion3D TQuaternion3D::operator*(const TQuaternion3D& b) const {
    const TQuaternion3D& a = *this;
    return {a.W * b.X + a.X * b.W + a.Y * b.Z - a.Z * b.Y,
            a.W * b.Y - a.X * b.Z + a.Y * b.W + a.Z * b.X,
            a.W * b.Z + a.X * b.Y - a.Y * b.X + a.Z * b.W,
            a.W * b.W - a.X * b.X - a.Y * b.Y - a.Z * b.Z};
}

TQuaternion3D TQuaternion3D::normalized() const {
    const float l = std::sqrt(X * X + Y * Y + Z * Z + W * W);
    if (l == 0) return identity();
    return {X / l, Y / l, Z / l, W / l};
}

}  // namespace brasa
