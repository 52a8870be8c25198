// The host every program starts the main form in: it builds the form, lets go of the images decoded ahead once
// the form holds them, runs the loop to its end, and refuses a display that is not one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/form_host.h"
#include "app/frame_painter.h"
#include "app/principale.h"
#include "core/application.h"
#include "core/class_registry.h"
#include "core/clock.h"
#include "core/image.h"
#include "platform/sdl_window_system.h"
#include "scene/material.h"
#include "tests/support/fake_window_system.h"
#include "tests/support/hosted_form.h"

namespace brasa {
namespace {

FormHost::Settings offscreenSettings() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    FormHost::Settings settings;
    settings.seed = 1;
    settings.scale = 1;
    return settings;
}

TEST(FormHost, BuildsTheFormKeepsEachImageOnceAndEndsWithTheLoop) {
    auto host = std::make_unique<FormHost>(offscreenSettings());
    EXPECT_TRUE(host->holdsImagesDecodedAhead());
    EXPECT_EQ(host->form(), nullptr);

    TfPrincipale& form = host->createForm();
    EXPECT_EQ(host->form(), &form);
    EXPECT_EQ(host->application().mainForm(), &form);
    ASSERT_NE(form.window(), nullptr);
    EXPECT_FALSE(host->holdsImagesDecodedAhead());
    EXPECT_THROW(host->createForm(), std::logic_error);

    // The material is the only holder of its pixels: read from it, they are held by it and the reader alone. A
    // preloader still alive would hold them too.
    const struct {
        const char* name;
        const TMaterialSource* material;
    } images[] = {{"ground.png", form.textureSol},
                  {"bark.png", form.texturebois},
                  {"forest.png", form.texturefond},
                  {"flame.png", form.textureFlamme}};
    for (const auto& image : images) {
        SCOPED_TRACE(image.name);
        ASSERT_NE(image.material, nullptr);
        ASSERT_NE(image.material->image(), nullptr);
        EXPECT_FALSE(image.material->image()->holdsPixels()) << "the frames name it only";
        const std::shared_ptr<const Image> pixels = image.material->residentPixels();
        ASSERT_NE(pixels, nullptr) << "no renderer has it yet: its material holds it";
        EXPECT_EQ(pixels.use_count(), 2);
        // An image asked for once the form is built is decoded on the spot.
        const std::shared_ptr<const Image> later = host->application().images(image.name);
        ASSERT_NE(later, nullptr);
        EXPECT_NE(later, pixels);
        EXPECT_EQ(later->width, pixels->width);
        EXPECT_EQ(later->height, pixels->height);
    }

    // The loop runs until the first frame is presented, which ends it; the deadline ends it otherwise.
    TApplication& application = host->application();
    bool firstFrame = false;
    application.startTimer(30000, [&] { application.Terminate(); });
    host->run([&] {
        firstFrame = true;
        application.Terminate();
    });
    EXPECT_TRUE(firstFrame);
    EXPECT_GE(application.frames().framesDrawn(), 1);
    host.reset();
}

// A form on the real clock (the program, the screensaver) keeps up with its display; one whose clock the caller
// sets (the tools that write its pictures) draws every picture whole.
TEST(FormHost, OnlyAFormOnTheRealClockKeepsUpWithTheDisplay) {
    {
        FormHost host(offscreenSettings());
        EXPECT_TRUE(host.application().frames().pacer().keepingUp());
    }
    ManualClock clock;
    FormHost::Settings settings = offscreenSettings();
    settings.clock = &clock;
    FormHost host(settings);
    EXPECT_FALSE(host.application().frames().pacer().keepingUp());
}

TEST(FormHost, CreatesTheFormIntoTheProgramsReference) {
    // The program's fPrincipale names the one form once it is built, and never outlives it.
    FormHost::Settings settings = offscreenSettings();
    settings.formReference = &fPrincipale;
    auto host = std::make_unique<FormHost>(settings);
    EXPECT_EQ(fPrincipale, nullptr);
    TfPrincipale& form = host->createForm();
    EXPECT_EQ(fPrincipale, &form);
    EXPECT_EQ(host->form(), &form);
    host.reset();
    EXPECT_EQ(fPrincipale, nullptr);
}

// A caller that draws the frames itself (a tool, a test) gets the program's start-up work too: once, after the
// paint of the first frame put on the screen, never for a frame kept in the back buffer to be read.
TEST(FormHost, RunsTheFirstFramesWorkWhoeverDrivesTheFrames) {
    test::FakeWindowSystem windows;
    test::HostedForm<test::ListPainter> hosted({.windows = &windows});
    int runs = 0;
    hosted.host.setOnFirstFrame([&] {
        ++runs;
        EXPECT_FALSE(hosted.app.frames().painting()) << "inside the paint";
        hosted.form.repaint();
    });
    hosted.frame(FrameDriver::Presenting::KeepInBackBuffer);
    EXPECT_EQ(runs, 0);
    hosted.frame();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(hosted.form.repaintRequested()) << "what the work asked for waits for the next paint";
    hosted.frame();
    EXPECT_EQ(runs, 1);
}

// The classes the program's descriptions may name, as the host sets them up: each name there makes an object that
// reports the name it was made by, and none is missing or made under another class's name.
TEST(FormHost, KnowsEachClassByTheNameItsObjectsReport) {
    test::FakeWindowSystem windows;
    test::HostedForm<test::ListPainter> hosted({.windows = &windows});
    const std::vector<std::string> names{
        "TCamera", "TColorAnimation", "TCylinder", "TDummy", "TEllipse", "TFloatAnimation", "TGlowEffect",
        "TLayout", "TLight", "TLightMaterialSource", "TPlane", "TRectangle", "TRoundRect", "TSphere", "TStyleBook",
        "TTextureMaterialSource", "TThumb", "TTrackBar", "TViewport3D"};
    const ClassRegistry& classes = hosted.app.classes();
    EXPECT_EQ(classes.classNames(), names);
    for (const std::string& name : classes.classNames()) {
        SCOPED_TRACE(name);
        std::unique_ptr<TComponent> c(classes.create(name));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->className(), name);
    }
}

TEST(FormHost, OnTheUsersDisplayRefusesTheHeadlessFallBackAndGivesWindowsTheIcon) {
    const struct {
        const char* name;
        bool onDisplay;
        bool driverNamed;  // SDL_VIDEODRIVER=offscreen; otherwise no display is named at all
        const char* error;  // empty: the host starts
        std::size_t icons;
    } cases[] = {
        {"on the display, none to open", true, false, "cannot open a display: none found", 0},
        {"on the display, the headless driver asked for by name", true, true, "", 5},
        {"a tool's window, the headless driver asked for by name", false, true, "", 0},
    };
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.driverNamed) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        else unsetenv("SDL_VIDEODRIVER");
        FormHost::Settings settings;
        settings.onDisplay = c.onDisplay;
        try {
            FormHost host(settings);
            EXPECT_STREQ(c.error, "") << "started on the " << host.sdlWindows().videoDriver() << " driver";
            EXPECT_EQ(host.sdlWindows().icons().size(), c.icons);
        } catch (const std::runtime_error& e) {
            ASSERT_STRNE(c.error, "") << e.what();
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace brasa
