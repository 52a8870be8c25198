/*
 * Yields the view matrix from the camera's place in the scene, and a projection from a field of
 * view. AngleOfView is handled here and other properties go on to TControl3D. The camera holds
 * degrees, while the projection takes radians.
 */
#include "scene/camera.h"

#include <algorithm>
#include <cmath>

namespace brasa {

void TCamera::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "AngleOfView") setAngleOfView(value.asFloat());
    else TControl3D::setProperty(name, value, ctx);
}

bool TCamera::getFloatProperty(std::string_view path, float& out) const {
    if (path == "AngleOfView") return out = angleOfView_, true;
    return TControl3D::getFloatProperty(path, out);
}

bool TCamera::setFloatProperty(std::string_view path, float value) {
    if (path != "AngleOfView") return TControl3D::setFloatProperty(path, value);
    setAngleOfView(value);
    return true;
}

void TCamera::setAngleOfView(float degrees) {
    // Clamped before the comparison, so 200 on a camera already at 179 repaints nothing.
    degrees = std::clamp(degrees, 1.0f, 179.0f);
    if (degrees == angleOfView_) return;
    angleOfView_ = degrees;
    repaint();
}

TPoint3D TCamera::eye() const { return absoluteMatrix().transformPoint({0, 0, 0}); }

TMatrix3D TCamera::viewMatrix() const {
    const TMatrix3D& m = absoluteMatrix();
    return createLookAtDirRH(eye(), m.transformDirection({0, 0, 1}), m.transformDirection({0, 1, 0}));
}

TMatrix3D createLookAtDirRH(const TPoint3D& eye, const TPoint3D& forward, const TPoint3D& down) {
    const TPoint3D z = -forward.normalized();
    // Forward and down must not be parallel, or their cross product is zero. Forward (0,0,1) with
    // down (0,1,0) gives x = (1,0,0), y = (0,-1,0).
    const TPoint3D x = down.cross(forward).normalized();
    const TPoint3D y = z.cross(x);
    TMatrix3D r;
    r.m[0][0] = x.X, r.m[0][1] = y.X, r.m[0][2] = z.X;
    r.m[1][0] = x.Y, r.m[1][1] = y.Y, r.m[1][2] = z.Y;
    r.m[2][0] = x.Z, r.m[2][1] = y.Z, r.m[2][2] = z.Z;
    r.m[3][0] = -x.dot(eye), r.m[3][1] = -y.dot(eye), r.m[3][2] = -z.dot(eye);
    return r;
}

TMatrix3D createPerspectiveFovRH(float fovYRadians, float aspect, float zNear, float zFar) {
    const float ys = static_cast<float>(1.0 / std::tan(fovYRadians / 2.0));
    const float xs = ys / aspect;
    TMatrix3D r;
    r.m[0][0] = xs;
    r.m[1][1] = ys;
    // With near 1 and far 101 both terms are -1.01: z = -1 gives 0 / 1 = 0, z = -101 gives 101 /
    // 101 = 1.
    r.m[2][2] = zFar / (zNear - zFar);
    r.m[2][3] = -1;
    r.m[3][2] = zNear * zFar / (zNear - zFar);
    r.m[3][3] = 0;
    return r;
}

}  // namespace brasa
