#include "app/setup.h"

#include "assets/embedded.h"
#include "controls/classes.h"
#include "core/application.h"
#include "scene/scene_classes.h"

namespace brasa {

void setUpApplication(TApplication& app) {
    registerSceneClasses(app.classes());
    registerControlClasses(app.classes());
    app.assets = [](const std::string& name) { return assets::find(name); };
}

}  // namespace brasa
