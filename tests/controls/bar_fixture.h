/*
 * Builds a working bar without a window and lets a test play the user and the passing of time.
 * storedBar() cuts the bar's block out of the embedded description, formDescription() wraps it in
 * a small form, and Bar reads that text into a TestForm and sends it events through FormInput.
 * Time has two separate sources: timers.advance() fires timers in milliseconds, tick() moves
 * animations in seconds, and neither moves the other.
 */
#pragma once
// The wind bar as the form describes it, in a small form with a fake timer host and a manual clock.

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <stdexcept>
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
    // The first tick comes one full period from now, not at once. Ids count up from 1 and are not
    // reused.
    int startTimer(int periodMs, std::function<void()> tick) override {
        const int id = next_++;
        timers_[id] = {periodMs, now_ + periodMs, std::move(tick)};
        return id;
    }
    // Restarts the wait from now: a period of 500 set at time 10 falls due at 510, whatever was
    // left of the old one. An unknown id is ignored.
    void setTimerPeriod(int id, int periodMs) override {
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        it->second.period = periodMs;
        it->second.due = now_ + periodMs;
    }
    void stopTimer(int id) override { timers_.erase(id); }

    // Runs the due ticks one by one, searching again after each because a tick may start, stop or
    // retime timers. With a period of 10, advance(25) ticks at 10 and 20 and ends at 25, the next
    // being due at 30. Periods must be above 0, or a timer stays due and the loop goes on.
    void advance(long long ms) {
        const long long end = now_ + ms;
        while (true) {
            auto next = timers_.end();
            // The strict comparison settles ties: of two timers due together the lower id fires
            // first, as the map is ordered by id.
            for (auto it = timers_.begin(); it != timers_.end(); ++it)
                if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due)) next = it;
            if (next == timers_.end()) break;
            // The counter and the next due time are set before the tick runs, so a timer started
            // inside it counts from this moment and a setTimerPeriod() call there is not
            // overwritten.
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
        // A point on the now_ counter, not a remaining wait.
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
    // Both are borrowed: Bar points them at its own members, which must outlive the form.
    AnimationClock* clock = nullptr;
    TimerHost* timers = nullptr;
};

// Stands where the form has its 3D viewport: a plain layout that fills the form, so that the bar's tests need no
// scene.
class TViewportStandIn : public TLayout {
public:
    static constexpr const char* kClassName = "TViewportStandIn";
    const char* className() const override { return kClassName; }
};

inline const ClassRegistry& testClasses() {
    static const ClassRegistry r = [] {
        ClassRegistry c;
        registerControlClasses(c);
        c.add<TViewportStandIn>();
        return c;
    }();
    return r;
}

// The bar's three components as the program's own description gives them (read from it, so the tests follow
// any change there): the block of layVent, its lines as they stand.
inline std::string storedBar() {
    const std::span<const std::uint8_t> bytes = assets::find("principale.brasa");
    std::istringstream in(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::string block, line;
    std::size_t indent = std::string::npos;
    while (std::getline(in, line)) {
        const std::size_t at = line.find_first_not_of(' ');
        if (indent == std::string::npos) {
            // The test for a blank line must come first, as compare() throws when given npos as
            // its position. The 15 characters include the colon, so a longer name that begins with
            // layVent does not match.
            if (at == std::string::npos || line.compare(at, 15, "object layVent:") != 0) continue;
            indent = at;
        }
        block += line + "\n";
        // Only an "end" at the opening line's own indent closes the block; those of nested objects
        // stand deeper and are copied like other lines.
        if (at == indent && line.compare(at, std::string::npos, "end") == 0) return block;
    }
    throw std::runtime_error("storedBar(): no whole \"object layVent\" block in principale.brasa");
}

inline std::string formDescription(const std::string& bar = storedBar(), const std::string& styles = "styles.brasa") {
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
        // The clock and timers are in place before the description is read, so controls that ask
        // the form for them while loading find them.
        form = std::make_unique<TestForm>();
        form->clock = &animations;
        form->timers = &timers;
        if (!assetsFn) assetsFn = [](const std::string& n) { return assets::find(n); };
        DescriptionReader reader(testClasses(), assetsFn);
        reader.readInto(*form, description, "test form");
        // Each pointer is null if the description has no component of that name or it is of
        // another type.
        layVent = dynamic_cast<TLayout*>(find("layVent"));
        panel = dynamic_cast<TRoundRect*>(find("RoundRect1"));
        track = dynamic_cast<TTrackBar*>(find("TrackBar1"));
        // The description already gives 454 x 593, so a resize is sent just for other sizes.
        if (width != 454 || height != 593) form->clientResized(width, height);
    }

    TComponent* find(const std::string& name) const { return form->findComponent(name); }
    // Looked up afresh on each call, so no pointer to a style's part is kept across a change of
    // style.
    TEllipse* ellipse() const { return dynamic_cast<TEllipse*>(track->thumb()->findStyleResource("background")); }
    TRoundRect* groove() const { return dynamic_cast<TRoundRect*>(track->findStyleResource("htrack")); }
    TGlowEffect* glow() const { return dynamic_cast<TGlowEffect*>(track->findStyleResource("htrackglow")); }
    TAlphaColor thumbTopColor() const { return ellipse()->fill().Points.front().Color; }

    void send(WindowEvent e) { input.handle(*form, e); }
    void move(float x, float y, unsigned mods = 0) { send({.kind = WindowEvent::Kind::MouseMove, .x = x, .y = y, .modifiers = mods}); }
    void press(float x, float y, unsigned mods = 0) {
        // The pointer is brought to the spot first, as with a real mouse, so a press is two
        // events.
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
        // Time moves before the tick, so the animations see the new time. However long the step,
        // there is one tick.
        time.advance(seconds);
        animations.tick();
    }

    // The order matters: animations is built on time, and since members are destroyed in reverse,
    // input and then the form go before the timers and clock the form points to.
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
