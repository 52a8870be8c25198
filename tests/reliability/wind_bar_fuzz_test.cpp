// Long seeded runs of random input against the real main form: pointer, buttons, wheel, keys, focus,
// window sizes from nothing to huge, timer ticks and frames, all through TApplication::dispatch and the
// real FormInput, as the message loop delivers them. After every event the wind stays in its range, the
// thumb sits where the value says, nothing escapes to the error box, and the fire goes on burning.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/principale.h"
#include "controls/input.h"
#include "controls/thumb.h"
#include "controls/track_bar.h"
#include "core/application.h"
#include "scene/control3d.h"
#include "scene/render_list.h"
#include "scene/viewport3d.h"
#include "tests/support/fake_window_system.h"
#include "tests/support/hosted_form.h"

namespace brasa {
namespace {

using K = WindowEvent::Kind;

// The fuzzer's own generator, so a seed gives the same run whatever the standard library's distributions do.
class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    double real() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    float between(double lo, double hi) { return static_cast<float>(lo + (hi - lo) * real()); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::uint64_t s_;
};

// The form started as the program starts it, on a fake window system; its painter builds the render list at the
// window's size, as the GL painter does before drawing it.
struct FuzzedForm {
    test::FakeWindowSystem windows;
    test::HostedForm<test::ListPainter> hosted;
    TApplication* app = &hosted.app;
    TfPrincipale* form = &hosted.form;
    test::ListPainter& painter = hosted.painter;
    FormInput& input = *hosted.host.input();
    ManualClock& clock = hosted.clock;
    std::vector<std::string>& errors = hosted.errors;
    TTrackBar* bar = form->TrackBar1;

    explicit FuzzedForm(std::uint64_t seed) : hosted({.seed = seed, .windows = &windows, .input = true}) {}
    void send(const WindowEvent& e) { app->dispatch(e); }
    void resize(int w, int h) {
        auto* window = static_cast<test::FakeWindow*>(form->window());
        window->setClientSize(w, h);
        send({.kind = K::Resized, .width = w, .height = h});
    }
};

// What the run has done so far, for the message of a failed check.
struct Trace {
    long long event = 0;
    std::string last;
    std::string where() const { return "after event " + std::to_string(event) + " (" + last + ")"; }
};

// Checks every rule that must hold between any two events; returns false (after reporting) on the first break.
bool barIsSound(const FuzzedForm& f, const Trace& t) {
    const double v = f.bar->exactValue();
    const float vf = f.bar->value();
    EXPECT_TRUE(v >= 0.0 && v <= 10.0) << "value " << v << " " << t.where();
    EXPECT_TRUE(vf >= 0.0f && vf <= 10.0f) << "float value " << vf << " " << t.where();
    if (!(v >= 0.0 && v <= 10.0 && vf >= 0.0f && vf <= 10.0f)) return false;

    // The bar keeps its own size whatever the window does; only where it sits changes.
    EXPECT_EQ(f.bar->width(), 334.0f) << t.where();
    EXPECT_EQ(f.bar->height(), 19.0f) << t.where();

    // The thumb is 19 wide with 2 of margin all round; its centre is 9.5 + 31.5 x value along the bar and
    // each edge is rounded to a whole pixel, so the box never leaves [-2, 336] x [-2, 21].
    TThumb* thumb = f.bar->thumb();
    EXPECT_NE(thumb, nullptr) << t.where();
    if (!thumb) return false;
    const TRect2D box = thumb->absoluteRect();
    const TPoint2D o = f.bar->absoluteOrigin();
    const double left = box.Left - o.X, right = box.Right - o.X, top = box.Top - o.Y, bottom = box.Bottom - o.Y;
    const double centre = 9.5 + 31.5 * v;
    bool ok = true;
    ok &= std::fabs(left - (centre - 11.5)) <= 0.5 && left == std::round(left);
    ok &= std::fabs(right - (centre + 11.5)) <= 0.5 && right == std::round(right);
    ok &= left >= -2.0 && right <= 336.0;
    ok &= top == -2.0 && bottom == 21.0;
    ok &= thumb->visible();
    EXPECT_TRUE(ok) << "thumb box [" << left << ", " << right << "] x [" << top << ", " << bottom
                    << "] for value " << v << " (centre " << centre << ") " << t.where();
    return ok && !::testing::Test::HasFailure();
}

// The rules of who may move the value, checked event by event against a small model of the user's hands.
struct Hands {
    unsigned buttons = 0;  // held, as the fuzzer pressed them
    bool windowActive = true;
};

TEST(WindBarFuzz, TwoHundredThousandRandomEventsKeepTheBarAndTheFireSound) {
    struct Row {
        const char* name;
        std::uint64_t seed;
        long long events;
    };
    const Row rows[] = {
        {"seed 1", 1, 200000},
        {"seed 20240617", 20240617, 50000},
        {"seed 0xB7A5A", 0xB7A5A, 50000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FuzzedForm f(row.seed);
        SplitMix rng(row.seed);
        Hands hands;
        Trace t;
        long long frames = 0, valueChanges = 0, repeatsStarted = 0, drags = 0;
        int width = 454, height = 593;
        ASSERT_TRUE(barIsSound(f, t));

        // Sizes the window can be given: tiny, flat, the designed one, huge, and odd ones in between.
        const int sizes[][2] = {{1, 1}, {454, 0}, {0, 0}, {0, 593}, {454, 593}, {4096, 4096}, {10000, 20}, {333, 31}};

        for (t.event = 1; t.event <= row.events; ++t.event) {
            const double before = f.bar->exactValue();
            const bool barKeys = f.input.focused() == f.bar && f.input.active();
            const TRect2D b = f.bar->absoluteRect();
            const TRect2D thumbBox = f.bar->thumb()->absoluteRect();
            // Most pointer events land on or near the bar, some on the thumb, the rest anywhere at all.
            auto pointer = [&](float& x, float& y) {
                const int where = rng.below(10);
                if (where < 5) {
                    x = rng.between(b.Left - 30, b.Right + 30);
                    y = rng.between(b.Top - 8, b.Bottom + 8);
                } else if (where < 7) {
                    x = rng.between(thumbBox.Left, thumbBox.Right);
                    y = rng.between(thumbBox.Top, thumbBox.Bottom);
                } else {
                    x = rng.between(-100, width + 100);
                    y = rng.between(-100, height + 100);
                }
            };

            WindowEvent e;
            bool mayMove = false;  // whether this event is allowed to change the value
            const int kind = rng.below(100);
            if (kind < 35) {
                e.kind = K::MouseMove;
                pointer(e.x, e.y);
                e.modifiers = rng.chance(20) ? unsigned{kModShift} : 0u;
                mayMove = hands.buttons != 0;  // a drag of the thumb
                t.last = "move";
            } else if (kind < 45) {
                e.kind = K::MouseDown;
                pointer(e.x, e.y);
                e.button = rng.chance(80) ? kButtonLeft : 1 + rng.below(3);
                e.modifiers = rng.chance(30) ? unsigned{kModShift} : 0u;
                hands.buttons |= 1u << e.button;
                t.last = "press " + std::to_string(e.button) + (e.modifiers ? " with Shift" : "");
            } else if (kind < 55) {
                e.kind = K::MouseUp;
                pointer(e.x, e.y);
                // Mostly a held button; sometimes one that was never pressed here.
                e.button = hands.buttons & (1u << kButtonLeft) && rng.chance(80) ? kButtonLeft : 1 + rng.below(3);
                hands.buttons &= ~(1u << e.button);
                t.last = "release " + std::to_string(e.button);
            } else if (kind < 60) {
                e.kind = K::Wheel;
                e.wheelY = rng.chance(50) ? rng.between(-3, 3) : static_cast<float>(rng.below(2) ? 1 : -1);
                t.last = "wheel";
            } else if (kind < 72) {
                e.kind = K::KeyDown;
                const Key keys[] = {Key::Left, Key::Right, Key::Up, Key::Down, Key::Home, Key::End, Key::Tab, Key::Other, Key::None};
                e.key = keys[rng.below(9)];
                e.modifiers = rng.chance(20) ? unsigned{kModShift} : (rng.chance(10) ? unsigned{kModCtrl} : 0u);
                mayMove = barKeys && e.key != Key::Tab && e.key != Key::Other && e.key != Key::None;
                t.last = "key " + std::to_string(static_cast<int>(e.key));
            } else if (kind < 76) {
                e.kind = rng.chance(50) ? K::Activated : K::Deactivated;
                hands.windowActive = e.kind == K::Activated;
                // Leaving the window ends the press: its release goes to the other window.
                if (e.kind == K::Deactivated) hands.buttons = 0;
                t.last = e.kind == K::Activated ? "activated" : "deactivated";
            } else if (kind < 79) {
                const int pick = rng.below(10);
                if (pick < 8) {
                    width = sizes[pick][0];
                    height = sizes[pick][1];
                } else {
                    width = rng.below(2000);
                    height = rng.below(2000);
                }
                f.resize(width, height);
                t.last = "resize to " + std::to_string(width) + "x" + std::to_string(height);
                e.kind = K::None;
            } else if (kind < 97) {
                // Time passes: the clock moves and every running timer, the track-click repeat among them, ticks.
                const double dt = rng.chance(90) ? 0.010 : rng.between(0, 0.6);
                f.clock.advance(dt);
                const auto timers = f.windows.timers;
                for (const auto& [id, period] : timers) {
                    if (!f.windows.timers.count(id)) continue;  // stopped by an earlier tick
                    if (id != TApplication::kAnimationTimerId) mayMove |= hands.buttons & (1u << kButtonLeft);
                    f.send({.kind = K::Timer, .timerId = id});
                }
                t.last = "tick";
                e.kind = K::None;
            } else {
                // The loop paints what was asked for: the fire takes a step at whatever size the window has.
                const long long painted = f.app->frames().framesDrawn();
                f.form->repaint();
                f.app->processMessages(false);
                frames += f.app->frames().framesDrawn() - painted;
                t.last = "frame";
                e.kind = K::None;
            }
            if (f.bar->repeating()) ++repeatsStarted;
            if (f.bar->thumb()->pressed()) ++drags;
            if (e.kind != K::None) f.send(e);

            ASSERT_TRUE(f.errors.empty()) << f.errors.front() << " " << t.where();
            ASSERT_TRUE(barIsSound(f, t));
            // With the left button up nothing repeats or drags; the value moves only by the bar's own keys, a
            // drag or a held click's repeat, never by a wheel, a resize, a frame or focus changes.
            if (!(hands.buttons & (1u << kButtonLeft))) {
                ASSERT_FALSE(f.bar->repeating()) << t.where();
                ASSERT_FALSE(f.bar->thumb()->pressed()) << t.where();
            }
            const double after = f.bar->exactValue();
            if (after != before) {
                ++valueChanges;
                ASSERT_TRUE(mayMove) << "value " << before << " -> " << after << " " << t.where();
            }
            if (barKeys && e.kind == K::KeyDown) {
                double expected = before;
                switch (e.key) {
                case Key::Left: case Key::Up: expected = std::max(0.0, before - 1); break;
                case Key::Right: case Key::Down: expected = std::min(10.0, before + 1); break;
                case Key::Home: expected = 0; break;
                case Key::End: expected = 10; break;
                default: break;
                }
                ASSERT_EQ(after, expected) << t.where();
            }
        }

        // The fire is full and still burning: 98 flames and the three logs under the hearth, all in place.
        for (int i = 0; i < 110; ++i) {
            f.form->repaint();
            f.app->processMessages(false);
        }
        EXPECT_EQ(f.form->dmyBrasa->childrenCount(), 101);
        for (const RenderItem& item : f.painter.list.items)
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) ASSERT_TRUE(std::isfinite(item.model.m[r][c]));
        // The run really went everywhere: the value moved, clicks repeated and the thumb was dragged.
        EXPECT_GT(valueChanges, 100);
        EXPECT_GT(repeatsStarted, 0);
        EXPECT_GT(drags, 0);
        EXPECT_GT(frames, 100);
        std::printf("[ fuzz     ] %s: %lld events, %lld frames, the value changed %lld times\n", row.name,
                    row.events, frames, valueChanges);
    }
}

}  // namespace
}  // namespace brasa
