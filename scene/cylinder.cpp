#include "scene/cylinder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace brasa {

TCylinder::TCylinder() { rebuildMesh(); }

void TCylinder::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "SubdivisionsAxes") setSubdivisionsAxes(value.asInt());
    else if (name == "SubdivisionsCap") setSubdivisionsCap(value.asInt());
    else if (name == "SubdivisionsHeight") setSubdivisionsHeight(value.asInt());
    else TShape3D::setProperty(name, value, ctx);
}

void TCylinder::setSubdivisionsAxes(int n) {
    n = std::max(n, 3);
    if (n == subdivisionsAxes_) return;
    subdivisionsAxes_ = n;
    rebuildMesh();
}

void TCylinder::setSubdivisionsCap(int n) {
    n = std::max(n, 1);
    if (n == subdivisionsCap_) return;
    subdivisionsCap_ = n;
    rebuildMesh();
}

void TCylinder::setSubdivisionsHeight(int n) {
    n = std::max(n, 1);
    if (n == subdivisionsHeight_) return;
    subdivisionsHeight_ = n;
    rebuildMesh();
}

void TCylinder::buildMesh(Mesh& mesh) const {
    const int a = subdivisionsAxes_, c = subdivisionsCap_, h = subdivisionsHeight_;
    const float fa = static_cast<float>(a), fc = static_cast<float>(c), fh = static_cast<float>(h);

    // cos and sin of each segment's angle, the angle advancing by repeated 32-bit addition of the step.
    std::vector<double> cosine(a), sine(a);
    float theta = 0.0f;
    const float step = 360.0f / fa;
    for (int k = 0; k < a; ++k) {
        cosine[k] = std::cos(theta * kDegToRad);
        sine[k] = std::sin(theta * kDegToRad);
        theta += step;
    }
    auto add = [&mesh](std::initializer_list<std::uint32_t> corners) {
        mesh.indices.insert(mesh.indices.end(), corners);
    };

    // Side: rows j = 0 .. h from y = +0.5 down to y = -0.5, a+1 vertices a row (the last closes the seam with
    // u = 1), so v = y + 0.5 runs along the axis and u once around it.
    for (int j = 0; j <= h; ++j) {
        const float y = 0.5f - static_cast<float>(j) / fh;
        const float v = 1.0f - static_cast<float>(j) / fh;
        for (int k = 0; k <= a; ++k) {
            const int kk = k % a;
            const TPoint3D n{static_cast<float>(cosine[kk]), 0, static_cast<float>(sine[kk])};
            mesh.vertices.push_back({{n.X * 0.5f, y, n.Z * 0.5f}, n, static_cast<float>(k) / fa, v});
        }
    }
    auto side = [a](int j, int k) { return static_cast<std::uint32_t>(j * (a + 1) + k); };
    for (int j = 0; j < h; ++j)
        for (int k = 0; k < a; ++k) {
            add({side(j, k), side(j + 1, k), side(j + 1, k + 1)});
            add({side(j, k), side(j + 1, k + 1), side(j, k + 1)});
        }

    // Caps: a centre and c rings of a vertices each. The image is projected straight along the axis, the same
    // way on both ends, so the rings need no seam vertex; the last segment closes on the first.
    for (const float y : {0.5f, -0.5f}) {
        const auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
        const TPoint3D normal{0, y > 0 ? 1.0f : -1.0f, 0};
        mesh.vertices.push_back({{0, y, 0}, normal, 0.5f, 0.5f});
        for (int g = 1; g <= c; ++g) {
            const double r = 0.5 * g / fc;
            for (int k = 0; k < a; ++k) {
                const auto x = static_cast<float>(r * cosine[k]), z = static_cast<float>(r * sine[k]);
                mesh.vertices.push_back({{x, y, z}, normal, x + 0.5f, 0.5f - z});
            }
        }
        auto disc = [centre, a](int g, int k) { return centre + 1 + static_cast<std::uint32_t>((g - 1) * a + k % a); };
        // The bottom cap lists the same corners with the last two swapped, so both caps face outward.
        const bool top = y > 0;
        for (int k = 0; k < a; ++k) {
            if (top) add({disc(1, k), disc(1, k + 1), centre});
            else add({disc(1, k), centre, disc(1, k + 1)});
            for (int g = 2; g <= c; ++g) {
                if (top) {
                    add({disc(g, k), disc(g - 1, k + 1), disc(g - 1, k)});
                    add({disc(g, k), disc(g, k + 1), disc(g - 1, k + 1)});
                } else {
                    add({disc(g, k), disc(g - 1, k), disc(g - 1, k + 1)});
                    add({disc(g, k), disc(g - 1, k + 1), disc(g, k + 1)});
                }
            }
        }
    }
}

}  // namespace brasa
