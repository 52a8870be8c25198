#pragma once
// The form's scene as stored, loaded under a root that serves a hand-driven animation clock.

#include <map>
#include <memory>
#include <string>

#include "core/animation.h"
#include "core/class_registry.h"
#include "core/clock.h"
#include "core/description_reader.h"
#include "scene/scene_classes.h"
#include "scene/viewport3d.h"

namespace brasa::testing {

// The viewport part of the main form's description, with the material sources beside the scene
// (their images are left out: nothing here looks at pixels).
inline constexpr const char* kSceneText = R"text(
object viewport: TViewport3D
  Align = Client
  Color = claNull
  Size.Width = 454
  Size.Height = 593
  object dmyScene: TDummy
    Position.Z = -5
    RotationAngle.X = 355
    Width = 1
    Height = 1
    Depth = 1
    Quanternion = "(0.0436192862689495,0,0,-0.999048233032227)"
    object sol: TPlane
      RotationAngle.X = 90
      Width = 30
      Height = 30
      Depth = 0.001
      MaterialSource = textureSol
      Quanternion = "(0.70710676908493,0,0,0.70710676908493)"
    end
    object FloatAnimation1: TFloatAnimation
      Enabled = True
      Duration = 20
      Loop = True
      PropertyName = "RotationAngle.Y"
      StartValue = 0
      StopValue = 360
    end
    object fond: TSphere
      Scale.X = 30
      Scale.Y = 30
      Scale.Z = 30
      Width = 1
      Height = 1
      Depth = 1
      HitTest = False
      TwoSide = True
      SubdivisionsAxes = 32
      SubdivisionsHeight = 32
      MaterialSource = texturefond
    end
    object lumiere: TLight
      Color = claWhitesmoke
      LightType = Directional
      SpotCutOff = 180
      Position.Y = -5
      Position.Z = -5
      RotationAngle.X = 300
      Width = 1
      Height = 1
      Depth = 1
      Quanternion = "(0.499999910593033,0,0,-0.866025388240814)"
    end
    object dmyBrasa: TDummy
      Width = 1
      Height = 1
      Depth = 1
      OnRender = dmyBrasaRender
      object buche1: TCylinder
        Position.Y = -0.5
        RotationAngle.X = 45
        RotationAngle.Z = 90
        Width = 1
        Height = 5
        Depth = 1
        MaterialSource = texturebois
        Quanternion = "(0.270598113536835,0.27059805393219,0.653281450271606,0.653281509876251)"
      end
      object buche2: TCylinder
        Position.Y = -1.3
        Position.Z = -0.8
        RotationAngle.X = 90
        RotationAngle.Z = 111
        Width = 1
        Height = 5
        Depth = 1
        MaterialSource = texturebois
        Quanternion = "(0.582745373249054,0.400509506464005,0.582745254039764,0.400509685277939)"
      end
      object buche3: TCylinder
        Position.X = -0.5
        Position.Y = -1.1
        Position.Z = 0.2
        RotationAngle.X = 340
        RotationAngle.Z = 110
        Width = 0.7
        Height = 5
        Depth = 1
        MaterialSource = texturebois
        Quanternion = "(0.191350758075714,0.0504943244159222,-0.786366641521454,-0.585203111171722)"
      end
    end
  end
  object textureSol: TLightMaterialSource
    Diffuse = claWhite
    Ambient = xFF202020
    Emissive = claNull
    Specular = xFF606060
    Shininess = 30
  end
  object texturebois: TLightMaterialSource
    Diffuse = claWhite
    Ambient = xFF202020
    Emissive = claNull
    Specular = xFF606060
    Shininess = 30
  end
  object texturefond: TTextureMaterialSource
  end
end
)text";

// Stands in for the form: serves the animation clock to everything below it.
class TestRoot : public TTreeObject {
public:
    explicit TestRoot(AnimationClock& clock) : clock_(clock) {}
    const char* className() const override { return "TestRoot"; }
    AnimationClock* animationClock() const override { return &clock_; }

private:
    AnimationClock& clock_;
};

// A viewport under a TestRoot; `load` fills it from a description. Handlers are looked up in `handlers`.
struct SceneFixture {
    ManualClock time;
    AnimationClock clock{time};
    ClassRegistry classes;
    std::map<std::string, LoadContext::Method> handlers;
    TestRoot root{clock};
    TViewport3D* viewport = new TViewport3D();

    SceneFixture() {
        registerSceneClasses(classes);
        viewport->setParent(&root);
        handlers["dmyBrasaRender"] = [](TTreeObject*, void*) {};
    }

    void load(const char* text = kSceneText) {
        DescriptionReader reader(classes, {}, [this](const std::string& name) {
            auto it = handlers.find(name);
            return it == handlers.end() ? LoadContext::Method{} : it->second;
        });
        reader.readInto(*viewport, text, "scene");
    }

    template <class T>
    T* find(const std::string& name) const {
        return dynamic_cast<T*>(viewport->findComponent(name));
    }
};

}  // namespace brasa::testing
