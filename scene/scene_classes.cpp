/*
 * Adds the scene's node, viewport and material source classes to the caller's registry, one type
 * at a time. A further class needs its header and its own add() call here.
 */
#include "scene/scene_classes.h"

#include "core/class_registry.h"
#include "scene/camera.h"
#include "scene/cylinder.h"
#include "scene/light.h"
#include "scene/material.h"
#include "scene/plane.h"
#include "scene/sphere.h"
#include "scene/viewport3d.h"

namespace brasa {

void registerSceneClasses(ClassRegistry& registry) {
    registry.add<TDummy>();
    registry.add<TPlane>();
    registry.add<TSphere>();
    registry.add<TCylinder>();
    registry.add<TLight>();
    registry.add<TCamera>();
    registry.add<TViewport3D>();
    registry.add<TLightMaterialSource>();
    registry.add<TTextureMaterialSource>();
}

}  // namespace brasa
