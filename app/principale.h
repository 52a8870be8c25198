#pragma once
// TfPrincipale: the main form: the turning scene, the fire and the wind bar.

#include "app/flame_beat.h"
#include "core/form.h"

namespace brasa {

class TViewport3D;
class TDummy;
class TPlane;
class TSphere;
class TCylinder;
class TLight;
class TFloatAnimation;
class TLightMaterialSource;
class TTextureMaterialSource;
class TControl3D;
class TLayout;
class TTrackBar;
class TRoundRect;
class TStyleBook;

class TfPrincipale : public TForm {
public:
    // Builds the whole form from its stored description.
    explicit TfPrincipale(TApplication* owner);
    ~TfPrincipale() override;
    const char* className() const override { return "TfPrincipale"; }

    TViewport3D* viewport = nullptr;
    TDummy* dmyScene = nullptr;
    TPlane* sol = nullptr;
    TLightMaterialSource* textureSol = nullptr;
    TLight* lumiere = nullptr;
    TCylinder* buche1 = nullptr;
    TLightMaterialSource* texturebois = nullptr;
    TCylinder* buche2 = nullptr;
    TCylinder* buche3 = nullptr;
    TFloatAnimation* FloatAnimation1 = nullptr;
    TSphere* fond = nullptr;
    TTextureMaterialSource* texturefond = nullptr;
    TLightMaterialSource* textureFlamme = nullptr;
    TDummy* dmyBrasa = nullptr;
    TLightMaterialSource* textureFumee = nullptr;
    TLayout* layVent = nullptr;
    TTrackBar* TrackBar1 = nullptr;
    TRoundRect* RoundRect1 = nullptr;
    TStyleBook* StyleBook1 = nullptr;

    // The render event of dmyBrasa: as many steps of the fire as whole 10 ms beats of the animation clock have
    // passed since its last step (one at the first frame, at most 10 after a stall).
    void dmyBrasaRender(TTreeObject* Sender, void* Context);
    // Steps of the fire taken since the form was made (the benchmark's count of the fire's pace).
    long long flameSteps() const { return flameBeat_.stepsTaken(); }

protected:
    void bindField(TComponent* c) override;
    std::function<void(TTreeObject*, void*)> findMethod(const std::string& name) override;

private:
    // Throws the reader's error naming the first field the description left unset.
    void requireFields() const;
    // Adds a flame at the first log while the hearth holds at most `Limite` children, then moves every flame
    // one step: up, sideways with the wind once high, smaller; a flame that has shrunk away starts again.
    void AnimerFlammes(TControl3D* Foyer, int Limite);

    FlameBeat flameBeat_;
};

// The one main form.
extern TfPrincipale* fPrincipale;

}  // namespace brasa
