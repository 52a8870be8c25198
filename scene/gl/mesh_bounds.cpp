/*
 * Measures a sphere around a mesh's vertices and the least and greatest stretch of a model matrix.
 * The two functions are independent, but the radius times the greater stretch bounds a mesh's size
 * once placed. Both work in doubles and loosen the result a little, so that rounding to float does
 * not make it too tight.
 */
#include "scene/gl/mesh_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/mesh.h"

namespace brasa {

namespace {

struct V {
    double x, y, z;
    V operator-(const V& o) const { return {x - o.x, y - o.y, z - o.z}; }
    V operator+(const V& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V operator*(double s) const { return {x * s, y * s, z * s}; }
    double dot(const V& o) const { return x * o.x + y * o.y + z * o.z; }
};

V toV(const TPoint3D& p) { return {p.X, p.Y, p.Z}; }

}  // namespace

MeshBounds measureMesh(const Mesh& mesh) {
    MeshBounds out;
    if (mesh.vertices.empty()) return out;
    // Starting from a vertex, not from zero, keeps the origin out of the box unless the mesh
    // reaches it.
    V lo = toV(mesh.vertices.front().position), hi = lo;
    for (const MeshVertex& v : mesh.vertices) {
        const V p = toV(v.position);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const V centre = (lo + hi) * 0.5;
    double radius = 0;
    // A second pass, as the centre is known only after the first. The farthest vertex may lie
    // nearer than the box's corners, which gives a tighter radius than half the diagonal.
    for (const MeshVertex& v : mesh.vertices) {
        const V d = toV(v.position) - centre;
        radius = std::max(radius, std::sqrt(d.dot(d)));
    }
    out.centre = {static_cast<float>(centre.x), static_cast<float>(centre.y), static_cast<float>(centre.z)};
    // Rounded outwards, so the float still bounds what the doubles measured.
    out.radius = std::nextafter(static_cast<float>(radius), std::numeric_limits<float>::infinity());
    return out;
}

std::pair<float, float> stretchBounds(const TMatrix3D& model) {
    // The stretches are the square roots of the eigenvalues of A^T A, A the upper 3 x 3 (Smith's closed
    // form for symmetric 3 x 3 matrices).
    double a[3][3];
    // Rows are multiplied with rows, which gives A A^T; its eigenvalues are those of A^T A.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += double(model.m[i][k]) * model.m[j][k];
            a[i][j] = s;
        }
    const double p1 = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    const double q = (a[0][0] + a[1][1] + a[2][2]) / 3;
    double smallest, largest;
    // Already diagonal, so the entries are the eigenvalues: scales of 2, 3 and 0.5 give 4, 9 and
    // 0.25, hence stretches from 0.5 to 3. This also keeps a uniform scale, whose p would be 0,
    // away from the division below.
    if (p1 == 0) {
        smallest = std::min({a[0][0], a[1][1], a[2][2]});
        largest = std::max({a[0][0], a[1][1], a[2][2]});
    } else {
        const double p2 = (a[0][0] - q) * (a[0][0] - q) + (a[1][1] - q) * (a[1][1] - q) +
                          (a[2][2] - q) * (a[2][2] - q) + 2 * p1;
        const double p = std::sqrt(p2 / 6);
        double b[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) b[i][j] = (a[i][j] - (i == j ? q : 0)) / p;
        const double det = b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) -
                           b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
                           b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]);
        // Rounding can push det / 2 just past 1 or -1, where acos gives NaN.
        const double phi = std::acos(std::clamp(det / 2, -1.0, 1.0)) / 3;
        largest = q + 2 * p * std::cos(phi);
        smallest = q + 2 * p * std::cos(phi + 2 * M_PI / 3);
    }
    // A little room each way for the rounding above.
    const double lo = std::sqrt(std::max(smallest, 0.0)) * (1 - 1e-5), hi = std::sqrt(std::max(largest, 0.0)) * (1 + 1e-5);
    return {static_cast<float>(lo), static_cast<float>(hi)};
}

}  // namespace brasa
