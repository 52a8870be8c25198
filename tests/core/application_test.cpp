#include "core/application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "core/form.h"
#include "tests/support/fake_window_system.h"

namespace brasa {
namespace {

using test::FakeWindowSystem;
using test::ScriptedRandom;

struct CountingPainter : FramePainter {
    int frames = 0;
    bool throwNext = false;
    TForm* lastForm = nullptr;
    void submitFrame(TForm& form, double) override {
        ++frames;
        lastForm = &form;
        form.repaint();  // requests made while painting are ignored
        if (throwNext) {
            throwNext = false;
            throw std::runtime_error("the fire went out");
        }
    }
};

class TTestForm : public TForm {
public:
    explicit TTestForm(TApplication* app) : TForm(app) {
        if (failConstruction) throw std::runtime_error("no window for you");
        seenDuringConstruction = reference;
    }
    const char* className() const override { return "TTestForm"; }
    static inline bool failConstruction = false;
    static inline TTestForm* reference = nullptr;
    TTestForm* seenDuringConstruction = nullptr;
};

struct AppFixture : ::testing::Test {
    FakeWindowSystem windows;
    ManualClock clock;
    ScriptedRandom random;
    // Declared before the application, which closes its form's window through it.
    CountingPainter painter;
    TApplication app{windows, clock, random};
    AppFixture() {
        app.setPainter(&painter);
        TTestForm::failConstruction = false;
    }
    WindowEvent event(WindowEvent::Kind k) {
        WindowEvent e;
        e.kind = k;
        return e;
    }
};

TEST_F(AppFixture, FormReferenceIsSetOnceTheFormIsBuiltAndStaysClearedWhenItFails) {
    app.CreateForm(TTestForm::reference);
    EXPECT_EQ(TTestForm::reference, nullptr) << "nothing is created before Run";
    app.createForms();
    ASSERT_NE(TTestForm::reference, nullptr);
    EXPECT_EQ(TTestForm::reference->seenDuringConstruction, nullptr) << "a half-built form is handed to nobody";
    EXPECT_EQ(app.mainForm(), TTestForm::reference);
    EXPECT_EQ(TTestForm::reference->owner(), &app);

    FakeWindowSystem windows2;
    TApplication app2(windows2, clock, random);
    TTestForm* other = nullptr;
    TTestForm::failConstruction = true;
    app2.CreateForm(other);
    EXPECT_THROW(app2.createForms(), std::runtime_error);
    EXPECT_EQ(other, nullptr);
}

// A form described wider or taller than an int counts takes the largest size the window can be asked for, and
// never a number made of the float by chance.
TEST_F(AppFixture, AFormSizeBeyondWhatAnIntHoldsAsksForTheLargestWindow) {
    TTestForm form(&app);
    form.loadDescription("object f: TTestForm\n  ClientWidth = 454\n  ClientHeight = 593\n  Width = 3e9\n"
                         "  Height = 1e30\nend\n",
                         "huge.brasa");
    ASSERT_EQ(windows.lastWindow->sizesSet.size(), 1u);
    EXPECT_EQ(windows.lastWindow->sizesSet[0].width, std::numeric_limits<int>::max());
    EXPECT_EQ(windows.lastWindow->sizesSet[0].height, std::numeric_limits<int>::max());
}

TEST_F(AppFixture, RunShowsTheMainFormPaintsAndEndsWhenTheWindowCloses) {
    app.CreateForm(TTestForm::reference);
    windows.events.push_back(event(WindowEvent::Kind::Exposed));
    windows.events.push_back(event(WindowEvent::Kind::Exposed));
    windows.events.push_back(event(WindowEvent::Kind::None));
    windows.events.push_back(event(WindowEvent::Kind::Close));
    app.Run();
    EXPECT_TRUE(windows.lastWindow->shown);
    EXPECT_TRUE(app.terminated());
    EXPECT_EQ(painter.frames, 1) << "requests between two paints give one paint";
}

TEST_F(AppFixture, RunDrawsTheFirstFrameWithoutWaitingForAnEvent) {
    // show() asks for the first paint; nothing else comes from the system until the window is closed (the fake
    // system closes the window when the loop waits with nothing scripted), so a loop that waited first would
    // never draw the window at all.
    app.CreateForm(TTestForm::reference);
    app.Run();
    EXPECT_TRUE(windows.lastWindow->shown);
    EXPECT_EQ(painter.frames, 1);
}

TEST_F(AppFixture, RepaintRequestsCoalesceAndAreIgnoredWhilePainting) {
    app.CreateForm(TTestForm::reference);
    app.createForms();
    TForm& form = *app.mainForm();
    form.repaint();
    form.repaint();
    app.processMessages(false);
    EXPECT_EQ(painter.frames, 1);
    app.processMessages(false);
    EXPECT_EQ(painter.frames, 1) << "the request made inside the paint was dropped";
}

TEST_F(AppFixture, AnErrorInAPaintShowsTheBoxAndTheLoopGoesOn) {
    app.CreateForm(TTestForm::reference);
    app.createForms();
    app.mainForm()->repaint();
    painter.throwNext = true;
    app.processMessages(false);
    ASSERT_EQ(windows.errors.size(), 1u);
    EXPECT_EQ(windows.errors[0], ": the fire went out.");
    app.mainForm()->repaint();
    app.processMessages(false);
    EXPECT_EQ(painter.frames, 2);
}

TEST_F(AppFixture, APaintFailingOnTwoFramesInARowIsShownOnceThenEndsTheLoop) {
    app.CreateForm(TTestForm::reference);
    app.createForms();
    app.mainForm()->repaint();
    painter.throwNext = true;
    app.processMessages(false);
    ASSERT_EQ(windows.errors.size(), 1u);
    // Turns of the loop with nothing to paint are no good frames: the next paint is still the second in a row.
    app.processMessages(false);
    app.processMessages(false);
    app.mainForm()->repaint();
    painter.throwNext = true;
    try {
        app.processMessages(false);
        ADD_FAILURE() << "the loop went on";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "the window cannot be drawn, two frames in a row: the fire went out");
    }
    EXPECT_EQ(windows.errors.size(), 1u) << "shown once";
    EXPECT_EQ(painter.frames, 2);
}

TEST_F(AppFixture, PaintFailuresWithAGoodFrameBetweenAreEachShown) {
    app.CreateForm(TTestForm::reference);
    app.createForms();
    for (const bool fails : {true, false, true, false, true}) {
        clock.advance(0.1);  // a frame is due
        app.mainForm()->repaint();
        painter.throwNext = fails;
        app.processMessages(false);
        // Passes with nothing to paint do not count as good frames.
        app.processMessages(false);
    }
    EXPECT_EQ(windows.errors.size(), 3u);
    EXPECT_EQ(painter.frames, 5);
}

TEST_F(AppFixture, AWindowOffTheScreenIsNotPaintedUntilItIsBack) {
    using K = WindowEvent::Kind;
    app.CreateForm(TTestForm::reference);
    app.createForms();
    const struct {
        const char* name;
        std::vector<K> away, back;
    } rows[] = {
        {"minimised", {K::Minimized}, {K::Restored}},
        {"unmapped", {K::Hidden}, {K::Shown}},
        // Iconified on X11: unmapped and minimised; back only when both are undone, in either order.
        {"iconified, restored then mapped", {K::Hidden, K::Minimized}, {K::Restored, K::Shown}},
        {"iconified, mapped then restored", {K::Minimized, K::Hidden}, {K::Shown, K::Restored}},
    };
    int frames = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clock.advance(0.1);  // a frame is due
        for (K k : row.away) windows.events.push_back(event(k));
        app.mainForm()->repaint();
        app.processMessages(false);
        EXPECT_EQ(painter.frames, frames);
        for (std::size_t i = 0; i < row.back.size(); ++i) {
            windows.events.push_back(event(row.back[i]));
            app.processMessages(false);
            // Drawn once the last reason is gone, without waiting for the next tick.
            EXPECT_EQ(painter.frames, i + 1 == row.back.size() ? frames + 1 : frames) << "after event " << i;
        }
        frames = painter.frames;
    }
}

TEST_F(AppFixture, ControlTimersAreServedThroughTheLoopAndMayStopThemselves) {
    int ticks = 0;
    int id = 0;
    id = app.startTimer(20, [&] {
        if (++ticks == 2) app.stopTimer(id);
    });
    EXPECT_EQ(windows.timers.at(id), 20);
    WindowEvent t = event(WindowEvent::Kind::Timer);
    t.timerId = id;
    app.dispatch(t);
    app.dispatch(t);
    app.dispatch(t);  // stopped: a late event does nothing
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(windows.timers.count(id), 0u);

    // A new period for a stopped timer, or for an id never handed out, starts nothing in the system.
    app.setTimerPeriod(id, 50);
    app.setTimerPeriod(id + 100, 50);
    EXPECT_TRUE(windows.timers.empty());
    app.dispatch(t);
    EXPECT_EQ(ticks, 2);
    // A running one takes the new period.
    const int other = app.startTimer(500, [] {});
    app.setTimerPeriod(other, 20);
    EXPECT_EQ(windows.timers, (std::map<int, int>{{other, 20}}));
    app.stopTimer(other);
}

TEST_F(AppFixture, AResizeIsLaidOutAndDrawnTheMomentTheSystemReportsIt) {
    app.CreateForm(TTestForm::reference);
    app.createForms();
    ASSERT_TRUE(windows.immediate) << "the application listens while the system handles its events";
    TForm& form = *app.mainForm();
    WindowEvent resized = event(WindowEvent::Kind::Resized);
    resized.width = 600;
    resized.height = 400;

    windows.immediate(resized);
    EXPECT_EQ(painter.frames, 1) << "drawn from inside the system's handling, before the loop sees the event";
    EXPECT_EQ(form.width(), 600);
    EXPECT_EQ(form.height(), 400);
    // The same resize, as it then comes through the queue, asks for nothing more.
    windows.events.push_back(resized);
    app.processMessages(false);
    EXPECT_EQ(painter.frames, 1);

    // Off the screen nothing is drawn; the loop lays it out when the event comes through.
    windows.events.push_back(event(WindowEvent::Kind::Minimized));
    app.processMessages(false);
    resized.width = 500;
    windows.immediate(resized);
    EXPECT_EQ(painter.frames, 1);
    EXPECT_EQ(form.width(), 600);

    // A paint that fails in there is reported by the loop once it is back, not from inside the system.
    windows.events.push_back(event(WindowEvent::Kind::Restored));
    app.processMessages(false);
    const int frames = painter.frames;
    painter.throwNext = true;
    resized.width = 454;
    windows.immediate(resized);
    EXPECT_EQ(painter.frames, frames + 1);
    EXPECT_TRUE(windows.errors.empty());
    app.processMessages(false);
    ASSERT_EQ(windows.errors.size(), 1u);
    EXPECT_EQ(windows.errors[0], ": the fire went out.");
}

TEST_F(AppFixture, TheApplicationStopsListeningWhenItEnds) {
    {
        TApplication other(windows, clock, random);
    }
    EXPECT_FALSE(windows.immediate);
}

struct RecordingInput : InputHandler {
    std::vector<Key> keys;
    void handle(TForm&, const WindowEvent& e) override {
        if (e.kind == WindowEvent::Kind::KeyDown) keys.push_back(e.key);
    }
};

TEST_F(AppFixture, F11TogglesFullScreenAndLeavesEveryOtherKeyToTheControls) {
    struct Row {
        const char* name;
        Key key;
        unsigned modifiers;
        bool toggles;
    };
    const Row rows[] = {
        {"F11", Key::F11, 0, true},
        {"Shift+F11", Key::F11, kModShift, true},
        {"Ctrl+F11 is not ours", Key::F11, kModCtrl, false},
        {"Alt+F11 is the window manager's", Key::F11, kModAlt, false},
        {"End stays the bar's", Key::End, 0, false},
        {"Tab stays the bar's", Key::Tab, 0, false},
    };
    RecordingInput input;
    app.setInputHandler(&input);
    app.CreateForm(TTestForm::reference);
    app.createForms();
    test::FakeWindow& window = *windows.lastWindow;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        input.keys.clear();
        window.fullScreenSet.clear();
        WindowEvent e = event(WindowEvent::Kind::KeyDown);
        e.key = row.key;
        e.modifiers = row.modifiers;
        const bool before = window.fullScreen();
        app.dispatch(e);
        if (row.toggles) {
            EXPECT_EQ(window.fullScreenSet, std::vector<bool>{!before});
            EXPECT_TRUE(input.keys.empty()) << "the controls never see the window's key";
            // And back again, as a second press does.
            app.dispatch(e);
            EXPECT_EQ(window.fullScreenSet, (std::vector<bool>{!before, before}));
        } else {
            EXPECT_TRUE(window.fullScreenSet.empty());
            EXPECT_EQ(input.keys, std::vector<Key>{row.key});
        }
    }
}

// Esc leaves full screen as F11 does, and is the controls' key otherwise. In full screen the pointer hides once
// it has rested 2 s, and shows again when it moves; out of full screen it is always shown.
TEST_F(AppFixture, EscLeavesFullScreenAndThePointerHidesThereWhenItRests) {
    RecordingInput input;
    app.setInputHandler(&input);
    app.CreateForm(TTestForm::reference);
    app.createForms();
    test::FakeWindow& window = *windows.lastWindow;
    const auto key = [&](Key k, unsigned modifiers = 0) {
        WindowEvent e = event(WindowEvent::Kind::KeyDown);
        e.key = k;
        e.modifiers = modifiers;
        app.dispatch(e);
    };
    const auto rested = [&] {
        ASSERT_EQ(windows.timers.count(TApplication::kPointerTimerId), 1u) << "no rest is being counted";
        EXPECT_EQ(windows.timers[TApplication::kPointerTimerId], 2000);
        WindowEvent e = event(WindowEvent::Kind::Timer);
        e.timerId = TApplication::kPointerTimerId;
        app.dispatch(e);
    };
    const auto moved = [&] { app.dispatch(event(WindowEvent::Kind::MouseMove)); };

    key(Key::Escape);
    EXPECT_TRUE(window.fullScreenSet.empty());
    EXPECT_EQ(input.keys, std::vector<Key>{Key::Escape}) << "out of full screen Esc is the controls'";
    moved();
    EXPECT_EQ(windows.timers.count(TApplication::kPointerTimerId), 0u) << "a window not full screen counts no rest";

    key(Key::F11);
    ASSERT_TRUE(window.fullScreen());
    EXPECT_TRUE(window.pointerShownSet.empty());
    rested();
    EXPECT_EQ(window.pointerShownSet, std::vector<bool>{false});
    EXPECT_EQ(windows.timers.count(TApplication::kPointerTimerId), 0u) << "hidden once, not again";
    moved();
    moved();
    EXPECT_EQ(window.pointerShownSet, (std::vector<bool>{false, true}));
    rested();
    EXPECT_EQ(window.pointerShownSet, (std::vector<bool>{false, true, false}));

    input.keys.clear();
    key(Key::Escape, kModCtrl);
    EXPECT_TRUE(window.fullScreen()) << "Ctrl+Esc is not ours";
    key(Key::Escape);
    EXPECT_FALSE(window.fullScreen());
    EXPECT_EQ(window.fullScreenSet, (std::vector<bool>{true, false}));
    EXPECT_EQ(input.keys, std::vector<Key>{Key::Escape}) << "only the Esc that left full screen is kept from them";
    EXPECT_EQ(window.pointerShownSet, (std::vector<bool>{false, true, false, true})) << "shown on leaving";
    EXPECT_EQ(windows.timers.count(TApplication::kPointerTimerId), 0u);

    // Full screen the window manager gave (reported as a resize) is watched as well.
    window.full = true;
    WindowEvent resized = event(WindowEvent::Kind::Resized);
    resized.width = 1280;
    resized.height = 720;
    app.dispatch(resized);
    rested();
    EXPECT_EQ(window.pointerShownSet.back(), false);
}

TEST(ErrorBoxText, AddsAFullStopAfterCharactersAboveIt) {
    struct Row {
        const char* message;
        const char* shown;
    };
    const Row rows[] = {{"Range check error", "Range check error."},
                        {"Access violation.", "Access violation."},
                        {"Bad value -", "Bad value -"},   // '-' is 45
                        {"Path /", "Path /."},           // '/' is 47
                        {"Done!", "Done!"},              // '!' is 33
                        {"", ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message);
        EXPECT_EQ(errorBoxText(r.message), r.shown);
    }
}

}  // namespace
}  // namespace brasa

namespace brasa {
namespace {

struct ClosingPainter : FramePainter {
    int created = 0, closed = 0;
    NativeWindow* createdWindow = nullptr;
    NativeWindow* closedWindow = nullptr;
    void submitFrame(TForm&, double) override {}
    void windowCreated(NativeWindow& w) override {
        ++created;
        createdWindow = &w;
    }
    void windowClosing(NativeWindow& w) override {
        ++closed;
        closedWindow = &w;
    }
};

class TPlainForm : public TForm {
public:
    explicit TPlainForm(TApplication* app) : TForm(app) {}
};

// The painter outlives the application, which tells it of each window it makes and closes, handing it the window
// itself (the form's, the same at both ends); a painter taken away first hears nothing more.
TEST(PainterLifetime, TheWindowOpensAndClosesThroughThePainterOfTheMoment) {
    test::FakeWindowSystem windows;
    ManualClock clock;
    test::ScriptedRandom random;
    struct Row {
        const char* name;
        bool unsetBeforeTheEnd;
        int closed;
    };
    for (const Row& row : {Row{"kept to the end", false, 1}, Row{"taken away first", true, 0}}) {
        SCOPED_TRACE(row.name);
        ClosingPainter painter;
        {
            TApplication app(windows, clock, random);
            app.setPainter(&painter);
            TPlainForm* form = nullptr;
            app.CreateForm(form);
            app.createForms();
            EXPECT_EQ(painter.created, 1);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(painter.createdWindow, form->window());
            EXPECT_NE(painter.createdWindow, nullptr);
            if (!row.unsetBeforeTheEnd) {
                // The window is still the form's while the painter drops what it made for it.
                const NativeWindow* window = form->window();
                delete form;
                EXPECT_EQ(painter.closedWindow, window);
            }
            if (row.unsetBeforeTheEnd) app.setPainter(nullptr);
        }
        EXPECT_EQ(painter.closed, row.closed);
    }
}

}  // namespace
}  // namespace brasa

namespace brasa {
namespace {

// The program's loop on a simulated machine: the animation timer beats every 10 ms, and each beat asks for a
// frame as the scene's endless turn does; painting takes no time. A wait ends at the next beat, or when its
// time runs out, on a manual clock.
struct PacedLoop {
    struct PresentTimes : FramePainter {
        ManualClock* clock = nullptr;
        double drawSeconds = 0;
        std::vector<double> presented;
        void submitFrame(TForm&, double) override { clock->advance(drawSeconds); }
        void present(TForm&) override { presented.push_back(clock->nowSeconds()); }
    };

    FakeWindowSystem windows;
    ManualClock clock{50.0};
    ScriptedRandom random;
    PresentTimes painter;
    TApplication app{windows, clock, random};
    TTestForm* form = nullptr;
    double nextBeat = 50.010;

    // Runs the loop from 50 s for `seconds` on a display of `hertz` (0: none reported), `hertzLater` from 51.5 s on;
    // each frame takes `drawSeconds` to draw.
    PacedLoop(double hertz, double seconds, double hertzLater, double drawSeconds) {
        painter.clock = &clock;
        painter.drawSeconds = drawSeconds;
        app.setPainter(&painter);
        const double end = clock.nowSeconds() + seconds;
        windows.onWait = [this, hertz, hertzLater, end](int milliseconds) {
            const double now = clock.nowSeconds();
            const double limit = milliseconds < 0 ? std::max(nextBeat, now) : now + milliseconds / 1000.0;
            if (nextBeat <= limit) {
                // Beats that passed while a frame was drawn wait as one event: the timer queues no backlog.
                clock.set(std::max(nextBeat, now));
                while (nextBeat <= clock.nowSeconds()) nextBeat += 0.010;
                WindowEvent tick;
                tick.kind = WindowEvent::Kind::Timer;
                tick.timerId = TApplication::kAnimationTimerId;
                windows.events.push_back(tick);
                app.mainForm()->repaint();
            } else {
                clock.set(limit);
            }
            windows.lastWindow->refresh = clock.nowSeconds() < 51.5 ? hertz : hertzLater;
            if (clock.nowSeconds() >= end) {
                WindowEvent close;
                close.kind = WindowEvent::Kind::Close;
                windows.events.push_back(close);
            }
        };
        app.CreateForm(form);
        app.createForms();
        windows.lastWindow->refresh = hertz;
        app.Run();
    }
    int presentedBetween(double from, double to) const {
        int n = 0;
        for (double t : painter.presented) n += t >= from && t < to;
        return n;
    }
};

TEST(PresentPacing, FramesArePresentedAtMostOnceARefreshOfTheDisplayAndTheLoopSleepsBetween) {
    struct Row {
        const char* name;
        double hertz, hertzLater;
        double drawSeconds;
        int firstSecond, lastSecond;  // frames presented in the second before the change, and in the run's last
    };
    const Row rows[] = {
        {"no refresh reported: the usual 60 Hz", 0, 0, 0, 60, 60},
        {"1 Hz, a report that makes no sense: 60 Hz", 1, 1, 0, 60, 60},
        {"1000 Hz, a report that makes no sense: 60 Hz", 1000, 1000, 0, 60, 60},
        {"24 Hz, the slowest kept", 24, 24, 0, 24, 24},
        {"60 Hz", 60, 60, 0, 60, 60},
        {"60 Hz, a frame taking 12 ms to draw", 60, 60, 0.012, 60, 60},
        {"30 Hz", 30, 30, 0, 30, 30},
        {"144 Hz, faster than the beat: the beat sets the pace", 144, 144, 0, 100, 100},
        {"moved from a 60 Hz screen to a 30 Hz one", 60, 30, 0, 60, 30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PacedLoop loop(r.hertz, 3.0, r.hertzLater, r.drawSeconds);
        // One more or one less at the edges of a second, where the cadence falls against the boundary.
        EXPECT_NEAR(loop.presentedBetween(50.5, 51.5), r.firstSecond, 1);
        EXPECT_NEAR(loop.presentedBetween(52.0, 53.0), r.lastSecond, 1);
        // Never two frames within one refresh by more than the cadence's allowance for a late wake-up.
        const auto& p = loop.painter.presented;
        for (std::size_t i = 2; i < p.size(); ++i) {
            // Across the change the cadence of the screen before still holds.
            double hz = p[i - 2] < 51.5 ? r.hertz : r.hertzLater;
            if (hz < 24 || hz > 500) hz = 60;
            ASSERT_GE(p[i] - p[i - 2], 1.5 / hz) << "frames " << i - 2 << " to " << i;
        }
        // Nothing spins: every wait is for a whole millisecond or more.
        for (int w : loop.windows.waits) ASSERT_GE(w, 1);
    }
}

}  // namespace
}  // namespace brasa
