#pragma once
// TCamera: the point of view a viewport draws through, and the view and projection matrices it yields.

#include "scene/control3d.h"

namespace brasa {

// Looks along its own +Z, with its own +Y pointing down the picture and +X to the right; draws nothing.
class TCamera : public TControl3D {
public:
    TCamera() { setHitTest(false); }
    static constexpr const char* kClassName = "TCamera";
    const char* className() const override { return kClassName; }
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;
    bool getFloatProperty(std::string_view path, float& out) const override;
    bool setFloatProperty(std::string_view path, float value) override;

    // Vertical field of view in degrees, held to 1 .. 179.
    float angleOfView() const { return angleOfView_; }
    void setAngleOfView(float degrees);

    // World to camera space: a right-handed look-at from this camera's absolute matrix; in camera space
    // the camera looks along -Z with +Y up the picture.
    TMatrix3D viewMatrix() const;
    // World position of the eye.
    TPoint3D eye() const;

private:
    float angleOfView_ = 45;
};

// Right-handed look-at for row vectors, from the eye, the viewing direction and the direction that points
// down the picture: z = -forward, x = normalise(down x forward), y = z x x; the rows are (x.X, y.X, z.X, 0),
// (x.Y, y.Y, z.Y, 0), (x.Z, y.Z, z.Z, 0) and (-x.eye, -y.eye, -z.eye, 1).
TMatrix3D createLookAtDirRH(const TPoint3D& eye, const TPoint3D& forward, const TPoint3D& down);

// Right-handed perspective for row vectors with a vertical field of view in radians; depth runs from 0 at
// the near plane to 1 at the far plane.
TMatrix3D createPerspectiveFovRH(float fovYRadians, float aspect, float zNear, float zFar);

}  // namespace brasa
