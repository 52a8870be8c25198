#pragma once
// The scene's classes as stored descriptions name them.

namespace brasa {

class ClassRegistry;

// Registers TDummy, TPlane, TSphere, TCylinder, TLight, TCamera, TViewport3D, the material sources and the
// property animations.
void registerSceneClasses(ClassRegistry& registry);

}  // namespace brasa
