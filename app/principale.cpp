#include "app/principale.h"

#include <string_view>

#include "controls/layout.h"
#include "controls/round_rect.h"
#include "controls/style_book.h"
#include "controls/track_bar.h"
#include "core/animation.h"
#include "core/application.h"
#include "core/description_reader.h"
#include "scene/cylinder.h"
#include "scene/light.h"
#include "scene/material.h"
#include "scene/plane.h"
#include "scene/sphere.h"
#include "scene/viewport3d.h"

namespace brasa {

TfPrincipale* fPrincipale = nullptr;

namespace {

template <class T>
void bindAs(T*& field, TComponent* c) {
    field = dynamic_cast<T*>(c);
    if (!field)
        throw DescriptionError("the field \"" + c->name() + "\" cannot hold a " + c->className());
}

template <class T>
void require(T* field, const char* name) {
    if (!field) throw missingComponent("principale.brasa", name, T::kClassName, "TfPrincipale");
}

}  // namespace

TfPrincipale::TfPrincipale(TApplication* owner) : TForm(owner) {
    const auto text = owner->asset("principale.brasa");
    loadDescription(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), "principale.brasa");
    requireFields();
    // The fire steps with the frames, whether or not anything else animates: it keeps them coming.
    owner->animationClock().holdBeat();
    // What a screen reader says of the bar, which shows its meaning only by its place under the fire.
    TrackBar1->setAccessibleName("Wind");
    TrackBar1->setAccessibleDescription("The wind on the fire: 0 is full left, 5 calm, 10 full right");
}

// The form's code, the screensaver's and the render tool's use the fields without looking: a description that
// leaves one out is refused once here, naming it, never met as a null pointer at some later frame.
void TfPrincipale::requireFields() const {
    require(viewport, "viewport");
    require(dmyScene, "dmyScene");
    require(sol, "sol");
    require(textureSol, "textureSol");
    require(lumiere, "lumiere");
    require(buche1, "buche1");
    require(texturebois, "texturebois");
    require(buche2, "buche2");
    require(buche3, "buche3");
    require(FloatAnimation1, "FloatAnimation1");
    require(fond, "fond");
    require(texturefond, "texturefond");
    require(textureFlamme, "textureFlamme");
    require(dmyBrasa, "dmyBrasa");
    require(textureFumee, "textureFumee");
    require(layVent, "layVent");
    require(TrackBar1, "TrackBar1");
    require(RoundRect1, "RoundRect1");
    require(StyleBook1, "StyleBook1");
}

// The program-wide reference never outlives the form it names.
TfPrincipale::~TfPrincipale() {
    if (fPrincipale == this) fPrincipale = nullptr;
    if (TApplication* app = application()) app->animationClock().releaseBeat();
}

void TfPrincipale::bindField(TComponent* c) {
    const std::string& n = c->name();
    if (n == "viewport") bindAs(viewport, c);
    else if (n == "dmyScene") bindAs(dmyScene, c);
    else if (n == "sol") bindAs(sol, c);
    else if (n == "textureSol") bindAs(textureSol, c);
    else if (n == "lumiere") bindAs(lumiere, c);
    else if (n == "buche1") bindAs(buche1, c);
    else if (n == "texturebois") bindAs(texturebois, c);
    else if (n == "buche2") bindAs(buche2, c);
    else if (n == "buche3") bindAs(buche3, c);
    else if (n == "FloatAnimation1") bindAs(FloatAnimation1, c);
    else if (n == "fond") bindAs(fond, c);
    else if (n == "texturefond") bindAs(texturefond, c);
    else if (n == "textureFlamme") bindAs(textureFlamme, c);
    else if (n == "dmyBrasa") bindAs(dmyBrasa, c);
    else if (n == "textureFumee") bindAs(textureFumee, c);
    else if (n == "layVent") bindAs(layVent, c);
    else if (n == "TrackBar1") bindAs(TrackBar1, c);
    else if (n == "RoundRect1") bindAs(RoundRect1, c);
    else if (n == "StyleBook1") bindAs(StyleBook1, c);
}

std::function<void(TTreeObject*, void*)> TfPrincipale::findMethod(const std::string& name) {
    if (name == "dmyBrasaRender") return [this](TTreeObject* sender, void* context) { dmyBrasaRender(sender, context); };
    return {};
}

void TfPrincipale::dmyBrasaRender(TTreeObject* Sender, void* /*Context*/) {
    // The step keeps its sizes and its random draws, one set a step; only how many run follows the clock, so
    // a frame every 40 ms runs four and the fire burns at one pace on any machine and at any size. Counted at the
    // frame's instant, the one the turn and the spins were moved to.
    const int steps = flameBeat_.stepsAt(application()->frames().frameSeconds());
    for (int i = 0; i < steps; ++i) AnimerFlammes(dynamic_cast<TControl3D*>(Sender), 100);
}

void TfPrincipale::AnimerFlammes(TControl3D* Foyer, int Limite) {
    if (!Foyer) throw std::invalid_argument("TfPrincipale::AnimerFlammes(): the hearth is not a scene node");
    Random& random = application()->random();
    // One step of a flame's life, as a 32-bit float: 0.0099999997764825820922851562 for 100.
    const float step = static_cast<float>(1.0 / Limite);

    const int n = Foyer->childrenCount();
    if (n - 1 < Limite) {
        auto* flame = new TPlane();  // no owner: its parent frees it
        flame->setParent(buche1->parent());
        flame->setSize(1.0f, 1.0f, 0.0f);
        flame->setMaterialSource(textureFlamme);
        flame->setPosition(buche1->position());
        const auto d1 = static_cast<float>(random.real());
        TAnimator::AnimateFloat(flame, "RotationAngle.Z", 359.0f, d1);
        const auto d2 = static_cast<float>(random.real());
        TAnimator::AnimateFloat(flame, "RotationAngle.X", 359.0f, d2);
    }

    for (TTreeObject* child : Foyer->children()) {
        auto* flame = dynamic_cast<TPlane*>(child);
        if (!flame) continue;  // the logs stay where they are
        const double r = random.real();
        flame->setPositionY(static_cast<float>(double(flame->position().Y) - r * double(step) * 8.0));
        // The wind acts only high above the log (Y points down).
        if (!(flame->position().Y >= -2.5f)) {
            const float v = TrackBar1->value();
            const int k = random.below(10);
            flame->setPositionX(static_cast<float>((double(v) - 5.0) / 300.0 * k + double(flame->position().X)));
        }
        flame->setHeight(flame->height() - step);
        flame->setWidth(flame->width() - step);
        if (flame->height() < 0) {
            flame->setSize(1.0f, 1.0f, 0.0f);
            flame->setPosition(buche1->position());
        }
    }
}

}  // namespace brasa
