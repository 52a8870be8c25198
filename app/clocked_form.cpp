#include "app/clocked_form.h"

#include "app/frame_painter.h"
#include "app/principale.h"
#include "core/application.h"

namespace brasa {

namespace {

FormHost::Settings clockedSettings(float scale, std::uint64_t seed, ManualClock& clock, GlFramePainter*& painter) {
    FormHost::Settings settings;
    settings.seed = seed;
    settings.scale = scale;
    settings.clock = &clock;
    settings.painter = [&painter](Clock&) {
        auto made = std::make_unique<GlFramePainter>();
        painter = made.get();
        return made;
    };
    return settings;
}

}  // namespace

ClockedForm::ClockedForm(float scale, std::uint64_t seed)
    : clock_(0), host_(clockedSettings(scale, seed, clock_, painter_)) {
    // The caller moves the clock and draws each frame itself: no animation timer is started for the loop.
    host_.application().animationClock().onActiveChanged = nullptr;
    form_ = &host_.createForm();
}

// The host lets the painter's GL objects go while the form's window and its context still exist.
ClockedForm::~ClockedForm() = default;

void ClockedForm::tick() {
    application().frames().tick();
    application().frames().releaseFinished();
}

void ClockedForm::frame(FrameDriver::Presenting presenting) { application().frames().frame(*form_, presenting); }

}  // namespace brasa
