// The program's loop with its real form on a simulated machine: the animation timer beats every 10 ms while it
// runs, the frames come when the pacer says they are due, and painting takes no time. What each frame shows is
// read at one instant, the frame's; and the fire keeps the frames coming by itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/flame_beat.h"
#include "app/principale.h"
#include "core/animation.h"
#include "core/application.h"
#include "scene/control3d.h"
#include "tests/support/fake_window_system.h"
#include "tests/support/hosted_form.h"

namespace brasa {
namespace {

// The list painter, noting at each present the clock's time, the scene's turn and the fire's steps so far.
struct PresentNotes : test::ListPainter {
    struct Note {
        double seconds, turn;
        long long flameSteps;
    };
    Clock* clock = nullptr;
    std::vector<Note> notes;
    void present(TForm& form) override {
        const auto& f = static_cast<const TfPrincipale&>(form);
        notes.push_back({clock->nowSeconds(), f.dmyScene->rotationAngle().Y, f.flameSteps()});
    }
};

struct LoopedForm {
    test::FakeWindowSystem windows;
    test::ScriptedRandom random;
    test::HostedForm<PresentNotes> hosted{{.startSeconds = 50, .random = &random, .windows = &windows}};
    double nextBeat = 50.010;

    // Runs the program's loop for `seconds` on a display of `hertz` (0: none reported). A wait ends at the next
    // beat of the animation timer while it runs, or when its time is up; with no timer and nothing to wait for,
    // nothing more happens and the loop ends.
    void run(double hertz, double seconds) {
        ManualClock& clock = hosted.clock;
        hosted.painter.clock = &clock;
        const double end = clock.nowSeconds() + seconds;
        windows.lastWindow->refresh = hertz;
        windows.onWait = [this, &clock, end](int milliseconds) {
            const bool beating = windows.timers.count(TApplication::kAnimationTimerId) > 0;
            const double now = clock.nowSeconds();
            if (!beating && milliseconds < 0) return;
            const double limit = milliseconds < 0 ? std::max(nextBeat, now) : now + milliseconds / 1000.0;
            if (beating && nextBeat <= limit) {
                clock.set(std::max(nextBeat, now));
                while (nextBeat <= clock.nowSeconds()) nextBeat += 0.010;
                WindowEvent beat;
                beat.kind = WindowEvent::Kind::Timer;
                beat.timerId = TApplication::kAnimationTimerId;
                windows.events.push_back(beat);
            } else {
                clock.set(limit);
            }
            if (clock.nowSeconds() >= end) {
                WindowEvent close;
                close.kind = WindowEvent::Kind::Close;
                windows.events.push_back(close);
            }
        };
        hosted.app.Run();
    }
    // Flame steps a second over the run's last second.
    double stepsInLastSecond() const {
        const auto& n = hosted.painter.notes;
        if (n.empty()) return 0;
        const double to = n.back().seconds;
        const auto from = std::find_if(n.begin(), n.end(), [&](const PresentNotes::Note& x) { return x.seconds >= to - 1; });
        return static_cast<double>(n.back().flameSteps - from->flameSteps) / (n.back().seconds - from->seconds);
    }
};

// The turn (18 degrees a second) and the fire's steps shown by each frame are those of the frame's own instant,
// whenever the frame falls between the timer's beats.
TEST(FrameInstant, TheTurnAndTheFireOfAFrameAreReadAtItsOneInstant) {
    struct Row {
        const char* name;
        double hertz;
    };
    for (const Row& r : {Row{"60 Hz", 60}, Row{"no refresh reported", 0}, Row{"75 Hz", 75}}) {
        SCOPED_TRACE(r.name);
        LoopedForm loop;
        loop.run(r.hertz, 2.0);
        const auto& notes = loop.hosted.painter.notes;
        ASSERT_GT(notes.size(), 100u);
        const PresentNotes::Note& first = notes[0];
        int offBeat = 0;
        for (std::size_t i = 1; i < notes.size(); ++i) {
            const PresentNotes::Note& n = notes[i];
            const double elapsed = n.seconds - first.seconds;
            const double turned = std::fmod(n.turn - first.turn + 720.0, 360.0);
            ASSERT_NEAR(turned, std::fmod(18.0 * elapsed, 360.0), 1e-3) << "frame " << i << " at " << n.seconds;
            // A step for every whole beat since the first frame's, at the frame's instant.
            ASSERT_EQ(n.flameSteps - first.flameSteps,
                      static_cast<long long>(std::floor(elapsed / FlameBeat::kBeatSeconds + 1e-6)))
                << "frame " << i << " at " << n.seconds;
            offBeat += std::fabs(std::remainder(n.seconds - 50.0, 0.010)) > 1e-6;
        }
        EXPECT_GT(offBeat, 0) << "no frame fell between two beats: the test shows nothing";
    }
}

// Without its turn (a description with no animation), the fire still burns at 100 steps a second, the window
// presenting 60 frames a second where no refresh is reported; minimised, it draws nothing.
TEST(FrameInstant, TheFireKeepsTheFramesComingWithoutTheTurn) {
    LoopedForm loop;
    delete loop.hosted.form.FloatAnimation1;
    loop.hosted.form.FloatAnimation1 = nullptr;
    loop.run(0, 3.0);
    const auto& notes = loop.hosted.painter.notes;
    ASSERT_GT(notes.size(), 2u);
    EXPECT_GE(notes.back().seconds, 52.9) << "the frames stopped coming";
    EXPECT_NEAR(loop.stepsInLastSecond(), 100, 2);
    int lastSecond = 0;
    for (const auto& n : notes) lastSecond += n.seconds >= notes.back().seconds - 1 && n.seconds < notes.back().seconds;
    EXPECT_NEAR(lastSecond, 60, 1);
}

TEST(FrameInstant, AMinimisedWindowDrawsNothingThoughTheFireHoldsTheBeat) {
    LoopedForm loop;
    WindowEvent minimised;
    minimised.kind = WindowEvent::Kind::Minimized;
    loop.windows.events.push_back(minimised);
    loop.run(60, 1.0);
    EXPECT_TRUE(loop.hosted.painter.notes.empty());
    EXPECT_EQ(loop.hosted.form.flameSteps(), 0);
    EXPECT_GE(loop.hosted.clock.nowSeconds(), 50.99) << "the beat went on all the while";
}

}  // namespace
}  // namespace brasa
