#pragma once
// Vector, matrix and quaternion types of the 3D scene: 32-bit floats, row vectors, right-handed.

#include <cmath>

namespace brasa {

// A point or direction: X right, Y down, Z away from an unrotated viewer.
struct TPoint3D {
    float X = 0, Y = 0, Z = 0;

    constexpr TPoint3D() = default;
    constexpr TPoint3D(float x, float y, float z) : X(x), Y(y), Z(z) {}

    friend constexpr bool operator==(const TPoint3D&, const TPoint3D&) = default;
    constexpr TPoint3D operator+(const TPoint3D& o) const { return {X + o.X, Y + o.Y, Z + o.Z}; }
    constexpr TPoint3D operator-(const TPoint3D& o) const { return {X - o.X, Y - o.Y, Z - o.Z}; }
    constexpr TPoint3D operator-() const { return {-X, -Y, -Z}; }
    constexpr TPoint3D operator*(float s) const { return {X * s, Y * s, Z * s}; }
    constexpr float dot(const TPoint3D& o) const { return X * o.X + Y * o.Y + Z * o.Z; }
    constexpr TPoint3D cross(const TPoint3D& o) const {
        return {Y * o.Z - Z * o.Y, Z * o.X - X * o.Z, X * o.Y - Y * o.X};
    }
    float length() const { return std::sqrt(dot(*this)); }
    TPoint3D normalized() const {
        const float l = length();
        return l > 0 ? TPoint3D{X / l, Y / l, Z / l} : *this;
    }
};

struct TQuaternion3D;

// 4 x 4 matrix used with row vectors: p' = p * M, the fourth row holds the translation,
// and A * B applies A first, then B.
struct TMatrix3D {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static constexpr TMatrix3D identity() { return {}; }
    static TMatrix3D scaling(const TPoint3D& s);
    static TMatrix3D translation(const TPoint3D& t);
    static TMatrix3D rotation(const TQuaternion3D& q);

    TMatrix3D operator*(const TMatrix3D& b) const;
    friend bool operator==(const TMatrix3D& a, const TMatrix3D& b);

    TPoint3D transformPoint(const TPoint3D& p) const;      // w = 1
    TPoint3D transformDirection(const TPoint3D& d) const;  // w = 0
    TMatrix3D inverse() const;  // general 4 x 4 inverse; the identity when singular
    TMatrix3D transposed() const;
};

// Rotation as imaginary part (X, Y, Z) and real part W. A * B turns by B first, then by A.
struct TQuaternion3D {
    float X = 0, Y = 0, Z = 0, W = 1;

    static constexpr TQuaternion3D identity() { return {}; }
    // Rotation by `degrees` about `axis` (right-hand rule); a zero axis gives the identity.
    static TQuaternion3D fromAxisAngle(const TPoint3D& axis, double degrees);

    TQuaternion3D operator*(const TQuaternion3D& b) const;  // Hamilton product
    friend constexpr bool operator==(const TQuaternion3D&, const TQuaternion3D&) = default;
    TQuaternion3D normalized() const;
};

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

}  // namespace brasa
