#include "scene/scene_classes.h"

#include "core/animation.h"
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
    registry.add<TDummy>("TDummy");
    registry.add<TPlane>("TPlane");
    registry.add<TSphere>("TSphere");
    registry.add<TCylinder>("TCylinder");
    registry.add<TLight>("TLight");
    registry.add<TCamera>("TCamera");
    registry.add<TViewport3D>("TViewport3D");
    registry.add<TLightMaterialSource>("TLightMaterialSource");
    registry.add<TTextureMaterialSource>("TTextureMaterialSource");
    registerAnimationClasses(registry);
}

}  // namespace brasa
