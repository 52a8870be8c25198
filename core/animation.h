#pragma once
// Property animations and the one shared clock that advances them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/component.h"
#include "core/trigger.h"

namespace brasa {

class TAnimation;

// Advances every running animation by the real time since the previous tick, most recently started first.
// The platform runs a repeating 10 ms timer while `active()` (an animation runs, or something holds the beat);
// `onActiveChanged` tells it when to start or stop.
class AnimationClock {
public:
    explicit AnimationClock(Clock& clock) : clock_(clock) {}
    ~AnimationClock();

    void start(TAnimation* a);
    void stop(TAnimation* a);
    bool isRunning(const TAnimation* a) const;
    bool active() const { return runningCount_ > 0 || beatHolds_ > 0; }
    // What moves with the frames rather than as an animation (the fire, a step for each beat passed) keeps the
    // timer beating while it lives, though no animation runs: held once by each, let go as many times.
    void holdBeat();
    void releaseBeat();

    // Reads the clock once and advances the running animations; a tick with no elapsed time does nothing.
    void tick() { tickTo(clock_.nowSeconds()); }
    // Advances the running animations to `now` on the clock (a frame's instant, read once for all it shows).
    void tickTo(double now);
    // Finished one-shot animations are freed here, outside the tick, when the loop gets round to it.
    void scheduleRelease(TAnimation* a);
    void releaseFinished();
    bool hasPendingReleases() const { return !pendingRelease_.empty(); }
    void forget(TAnimation* a);  // an animation being destroyed leaves every list

    Clock& clock() { return clock_; }
    std::function<void(bool active)> onActiveChanged;

private:
    Clock& clock_;
    std::vector<TAnimation*> running_;  // in start order; nullptr marks a slot freed during a tick
    int runningCount_ = 0;
    int beatHolds_ = 0;
    double last_ = 0;
    bool ticking_ = false;
    std::vector<TAnimation*> pendingRelease_;
};

// Base of the animations: a child of the object whose property it drives.
class TAnimation : public TTreeObject {
public:
    ~TAnimation() override;

    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;
    void loaded() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    double duration() const { return duration_; }
    // Seconds between every start and the first change of the property.
    double delay() const { return delay_; }
    void setDelay(double d) { delay_ = d; }
    void setDuration(double d) { duration_ = d; }
    bool loop() const { return loop_; }
    void setLoop(bool l) { loop_ = l; }
    double currentTime() const { return time_; }
    bool running() const { return running_; }
    void setFreeOnFinish(bool f) { freeOnFinish_ = f; }
    // "IsMouseOver=true": the trigger this animation starts on (see startTriggers), as stored.
    const std::string& trigger() const { return trigger_.text(); }
    const TTrigger& parsedTrigger() const { return trigger_; }
    // Throws DescriptionError for text that is no trigger.
    void setTrigger(std::string_view t) { trigger_ = TTrigger::parse(t); }

    void start();
    // Jumps to the end value and finishes.
    void stopAtEnd();
    // Advances by dt seconds (called by the clock).
    void process(double dt);

    // Starts every child animation of `target` whose trigger waits for the state `name` becoming `value`.
    static void startTriggers(TTreeObject* target, std::string_view name, bool value);

protected:
    // Writes the property for normalised time t in [0, 1].
    virtual void processAnimation(double t) = 0;
    // Captures the start value when starting from the current one.
    virtual void captureStart() {}
    void finish();

private:
    bool enabled_ = false;
    bool loop_ = false;
    bool freeOnFinish_ = false;
    bool running_ = false;
    double duration_ = 0.2;
    double delay_ = 0;
    double delayLeft_ = 0;  // of the present run
    double time_ = 0;
    TTrigger trigger_;
    AnimationClock* clock_ = nullptr;
};

// Drives a float property of its parent, e.g. "RotationAngle.Y".
class TFloatAnimation : public TAnimation {
public:
    static constexpr const char* kClassName = "TFloatAnimation";
    const char* className() const override { return kClassName; }
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;

    const std::string& propertyName() const { return propertyName_; }
    void setPropertyName(std::string n) { propertyName_ = std::move(n); }
    void setStartValue(float v) { startValue_ = v; }
    void setStopValue(float v) { stopValue_ = v; }
    float stopValue() const { return stopValue_; }
    void setStartFromCurrent(bool b) { startFromCurrent_ = b; }

protected:
    void processAnimation(double t) override;
    void captureStart() override;

private:
    std::string propertyName_;
    float startValue_ = 0;
    float stopValue_ = 0;
    bool startFromCurrent_ = false;
};

// Drives a colour property of its parent, e.g. "Fill.Color", channel by channel.
class TColorAnimation : public TAnimation {
public:
    static constexpr const char* kClassName = "TColorAnimation";
    const char* className() const override { return kClassName; }
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;

    void setPropertyName(std::string n) { propertyName_ = std::move(n); }
    void setStartValue(TAlphaColor c) { startValue_ = c; }
    void setStopValue(TAlphaColor c) { stopValue_ = c; }
    void setStartFromCurrent(bool b) { startFromCurrent_ = b; }

protected:
    void processAnimation(double t) override;
    void captureStart() override;

private:
    std::string propertyName_;
    TAlphaColor startValue_ = 0xFFFFFFFF;
    TAlphaColor stopValue_ = 0xFFFFFFFF;
    bool startFromCurrent_ = false;
};

// One-shot animations started from code.
struct TAnimator {
    // Stops a running same-named float animation on the target (it jumps to its end), then animates the
    // property from its current value to `newValue` over `duration` seconds. Below 1 ms the value is set at
    // once. The animation is a child of the target and is freed after it finishes, outside the tick. The
    // value moves linearly, the only interpolation there is.
    static TFloatAnimation* AnimateFloat(TTreeObject* target, const std::string& propertyName, float newValue,
                                         float duration);
};

// Adds the animation classes; every registry does so as it is made.
void registerAnimationClasses(class ClassRegistry& registry);

}  // namespace brasa
