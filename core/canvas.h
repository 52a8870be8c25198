#pragma once
// What 2D controls draw through; the platform implements it with a real 2D library.
// Coordinates are logical pixels of the client area; the implementation applies the device scale.

namespace brasa {

class Canvas {
public:
    virtual ~Canvas() = default;
};

}  // namespace brasa
