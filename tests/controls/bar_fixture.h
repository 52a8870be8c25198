#pragma once
// The wind bar as the form describes it, in a small form with a fake timer host and a manual clock.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "assets/embedded.h"
#include "controls/classes.h"
#include "controls/effect.h"
#include "controls/ellipse.h"
#include "controls/input.h"
#include "controls/layout.h"
#include "controls/round_rect.h"
#include "controls/style_book.h"
#include "controls/thumb.h"
#include "controls/track_bar.h"
#include "core/animation.h"
#include "core/class_registry.h"
#include "core/clock.h"
#include "core/description_reader.h"
#include "core/form.h"
#include "core/timer_host.h"

namespace brasa::test {

// Timers on a millisecond counter that moves only when told to; due ticks fire in time order.
class FakeTimerHost : public TimerHost {
public:
    int startTimer(int periodMs, std::function<void()> tick) override {
        const int id = next_++;
        timers_[id] = {periodMs, now_ + periodMs, std::move(tick)};
        return id;
    }
    void setTimerPeriod(int id, int periodMs) override {
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        it->second.period = periodMs;
        it->second.due = now_ + periodMs;
    }
    void stopTimer(int id) override { timers_.erase(id); }

    void advance(long long ms) {
        const long long end = now_ + ms;
        while (true) {
            auto next = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it)
                if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due)) next = it;
            if (next == timers_.end()) break;
            now_ = next->second.due;
            next->second.due = now_ + next->second.period;
            auto tick = next->second.tick;  // the tick may stop its own timer
            tick();
        }
        now_ = end;
    }
    size_t running() const { return timers_.size(); }
    long long now() const { return now_; }

private:
    struct Timer {
        int period;
        long long due;
        std::function<void()> tick;
    };
    std::map<int, Timer> timers_;
    long long now_ = 0;
    int next_ = 1;
};

// A form with no window: its clock and timers are the test's.
class TestForm : public TForm {
public:
    TestForm() : TForm(nullptr) {}
    AnimationClock* animationClock() const override { return clock; }
    TimerHost* timerHost() const override { return timers; }
    AnimationClock* clock = nullptr;
    TimerHost* timers = nullptr;
};

inline const ClassRegistry& testClasses() {
    static const ClassRegistry r = [] {
        ClassRegistry c;
        registerControlClasses(c);
        registerAnimationClasses(c);
        c.add<TLayout>("TViewportStandIn");
        return c;
    }();
    return r;
}

// The bar's three components exactly as the form's description gives them.
inline constexpr const char* kBarDescription = R"(
    object layVent: TLayout
      Align = Bottom
      Size.Width = 454
      Size.Height = 30
      Size.PlatformDefault = False
      TabOrder = 0
      object RoundRect1: TRoundRect
        Align = Client
        Margins.Left = 50
        Margins.Top = 2
        Margins.Right = 50
        Margins.Bottom = 2
        Size.Width = 354
        Size.Height = 26
        Size.PlatformDefault = False
        Fill.Kind = Gradient
        Fill.Gradient.Points = [(xFF393939, 0), (xFFA7A7A7, 0.9937888383865356), (xFFA6A6A6, 1)]
        Fill.Gradient.StartPosition = (0.5, 1)
        Fill.Gradient.StopPosition = (0.4999999701976776, 0)
        object TrackBar1: TTrackBar
          Align = Center
          CanParentFocus = True
          Orientation = Horizontal
          Margins.Left = 10
          Margins.Right = 10
          Size.Width = 334
          Size.Height = 19
          Size.PlatformDefault = False
          TabOrder = 0
          Max = 10
          Value = 5
        end
      end
    end
)";

inline std::string formDescription(const std::string& bar = kBarDescription, const std::string& styles = "styles.brasa") {
    return R"(
object fTest: TForm
  ClientWidth = 454
  ClientHeight = 593
  StyleBook = StyleBook1
  object viewport: TViewportStandIn
    Align = Client
    HitTest = True
)" + bar + R"(
  end
  object StyleBook1: TStyleBook
    Resource = asset(")" + styles + R"(")
  end
end
)";
}

struct Bar {
    explicit Bar(int width = 454, int height = 593, const std::string& description = formDescription(),
                 std::function<std::span<const std::uint8_t>(const std::string&)> assetsFn = nullptr)
        : animations(time) {
        form = std::make_unique<TestForm>();
        form->clock = &animations;
        form->timers = &timers;
        if (!assetsFn) assetsFn = [](const std::string& n) { return assets::find(n); };
        DescriptionReader reader(testClasses(), assetsFn);
        reader.readInto(*form, description, "test form");
        layVent = dynamic_cast<TLayout*>(find("layVent"));
        panel = dynamic_cast<TRoundRect*>(find("RoundRect1"));
        track = dynamic_cast<TTrackBar*>(find("TrackBar1"));
        if (width != 454 || height != 593) form->clientResized(width, height);
    }

    TComponent* find(const std::string& name) const { return form->findComponent(name); }
    TEllipse* ellipse() const { return dynamic_cast<TEllipse*>(track->thumb()->findStyleResource("background")); }
    TRoundRect* groove() const { return dynamic_cast<TRoundRect*>(track->findStyleResource("htrack")); }
    TGlowEffect* glow() const { return dynamic_cast<TGlowEffect*>(track->findStyleResource("htrackglow")); }
    TAlphaColor thumbTopColor() const { return ellipse()->fill().Points.front().Color; }

    void send(WindowEvent e) { input.handle(*form, e); }
    void move(float x, float y, unsigned mods = 0) { send({.kind = WindowEvent::Kind::MouseMove, .x = x, .y = y, .modifiers = mods}); }
    void press(float x, float y, unsigned mods = 0) {
        move(x, y, mods);
        send({.kind = WindowEvent::Kind::MouseDown, .x = x, .y = y, .button = kButtonLeft, .modifiers = mods});
    }
    void release(float x, float y) {
        send({.kind = WindowEvent::Kind::MouseUp, .x = x, .y = y, .button = kButtonLeft});
    }
    void click(float x, float y) {
        press(x, y);
        release(x, y);
    }
    void key(Key k, unsigned mods = 0) { send({.kind = WindowEvent::Kind::KeyDown, .modifiers = mods, .key = k}); }
    void wheel(float dy) { send({.kind = WindowEvent::Kind::Wheel, .wheelY = dy}); }
    void activate(bool on) { send({.kind = on ? WindowEvent::Kind::Activated : WindowEvent::Kind::Deactivated}); }
    // Moves the animation clock on and lets it tick once.
    void tick(double seconds) {
        time.advance(seconds);
        animations.tick();
    }

    ManualClock time;
    AnimationClock animations;
    FakeTimerHost timers;
    std::unique_ptr<TestForm> form;
    FormInput input;
    TLayout* layVent = nullptr;
    TRoundRect* panel = nullptr;
    TTrackBar* track = nullptr;
};

}  // namespace brasa::test
