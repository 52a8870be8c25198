// The first frame, drawn for real: the flame the render event creates is in the picture of that same frame.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/frame_painter.h"
#include "app/principale.h"
#include "core/application.h"
#include "scene/control3d.h"
#include "scene/cylinder.h"
#include "scene/gl/renderer.h"
#include "tests/support/fake_window_system.h"
#include "tests/support/hosted_form.h"

namespace brasa {
namespace {

// Pixels that the flame changed, in the flame's warm colours (its texture times its light: red high, blue low).
int flamePixels(const std::vector<std::uint8_t>& with, const std::vector<std::uint8_t>& without) {
    int n = 0;
    for (size_t i = 0; i + 3 < with.size(); i += 4) {
        const bool changed = std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                                 std::abs(with[i + 2] - without[i + 2]) > 30;
        if (changed && with[i] > 180 && with[i] > with[i + 2] + 80) ++n;
    }
    return n;
}

TEST(FirstFrame, TheFlameCreatedByTheRenderEventIsDrawnInThatFrame) {
    test::ScriptedRandom random;
    random.reals = {0.5, 0.5, 0.0};  // the spins, then no rise: the flame stays at the first log
    test::HostedForm<GlFramePainter> hosted({.startSeconds = 0, .random = &random});
    TfPrincipale* form = &hosted.form;
    FrameDriver& frames = hosted.app.frames();
    GlFramePainter& painter = hosted.painter;
    // The logs would hide most of a flame standing inside the first one.
    for (TCylinder* log : {form->buche1, form->buche2, form->buche3}) log->setVisible(false);

    NativeWindow& w = *form->window();
    frames.paint(*form, FrameDriver::Presenting::KeepInBackBuffer);
    const auto withFlame = painter.renderer()->readPixels(0, 0, w.deviceWidth(), w.deviceHeight());
    EXPECT_EQ(form->dmyBrasa->childrenCount(), 4);

    // The same picture with the flame hidden: everything else is unchanged, so the warm pixels are the flame's.
    delete form->dmyBrasa->children().back();
    frames.paint(*form, FrameDriver::Presenting::KeepInBackBuffer);  // this frame's render event adds the next flame: hide it too
    auto* second = dynamic_cast<TControl3D*>(form->dmyBrasa->children().back());
    ASSERT_NE(second, nullptr);
    second->setVisible(false);
    frames.paint(*form, FrameDriver::Presenting::KeepInBackBuffer);
    const auto without = painter.renderer()->readPixels(0, 0, w.deviceWidth(), w.deviceHeight());

    // A 0.99-unit square about 20 units away covers some hundreds of pixels at 454 x 593.
    EXPECT_GT(flamePixels(withFlame, without), 200);
}

}  // namespace
}  // namespace brasa
