/*
 * Changes a property of an animation's parent over time, driven by a shared clock. start()
 * captures the start value, writes the first value and puts the animation on the clock's list;
 * tickTo hands the elapsed time to process(), which turns it into a share of the duration for
 * processAnimation, until finish() takes the animation off the list. The clock holds plain
 * pointers, so the animation's destructor has to call forget. An animation marked free-on-finish
 * is only queued at its end and is deleted by a later releaseFinished.
 */
#include "core/animation.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "core/class_registry.h"

namespace brasa {

// ---- AnimationClock -------------------------------------------------------------------------------------

AnimationClock::~AnimationClock() = default;

void AnimationClock::start(TAnimation* a) {
    if (isRunning(a)) return;
    // After an idle spell the first tick measures from now, not from the last tick long ago.
    if (runningCount_ == 0) last_ = clock_.nowSeconds();
    const bool was = active();
    running_.push_back(a);
    ++runningCount_;
    if (!was && onActiveChanged) onActiveChanged(true);
}

void AnimationClock::stop(TAnimation* a) {
    auto it = std::find(running_.begin(), running_.end(), a);
    if (it == running_.end()) return;
    if (ticking_) *it = nullptr;  // the tick's loop indexes this list; compacted when it ends
    else running_.erase(it);
    // Counted apart from the list, whose size still includes the nulled entries while a tick runs.
    --runningCount_;
    if (!active() && onActiveChanged) onActiveChanged(false);
}

void AnimationClock::holdBeat() {
    // Holds nest: only the first one can report a change, and only if no running animation has
    // made the clock active already.
    if (beatHolds_++ == 0 && runningCount_ == 0 && onActiveChanged) onActiveChanged(true);
}

void AnimationClock::releaseBeat() {
    // A release without a matching hold is ignored, so the count cannot go below zero.
    if (beatHolds_ > 0 && --beatHolds_ == 0 && runningCount_ == 0 && onActiveChanged) onActiveChanged(false);
}

bool AnimationClock::isRunning(const TAnimation* a) const {
    return a && std::find(running_.begin(), running_.end(), a) != running_.end();
}

void AnimationClock::tickTo(double now) {
    const double dt = now - last_;
    // A time that stands still or runs back leaves last_ alone, so nothing is counted twice: after
    // 5.0, a tick at 4.9 is skipped and one at 5.2 gives 0.2.
    if (dt <= 0) return;
    last_ = now;
    ticking_ = true;
    // Most recently started first; animations started during this tick wait for the next one.
    for (size_t i = running_.size(); i-- > 0;) {
        // Indexed rather than iterated, since process() may start animations and make the vector
        // reallocate. An entry stopped earlier in this tick is null.
        if (TAnimation* a = running_[i]) a->process(dt);
    }
    ticking_ = false;
    running_.erase(std::remove(running_.begin(), running_.end(), nullptr), running_.end());
}

void AnimationClock::scheduleRelease(TAnimation* a) {
    // Queued once at most, as a second entry would delete the animation twice.
    if (std::find(pendingRelease_.begin(), pendingRelease_.end(), a) == pendingRelease_.end())
        pendingRelease_.push_back(a);
}

void AnimationClock::releaseFinished() {
    std::vector<TAnimation*> batch;
    batch.swap(pendingRelease_);
    for (TAnimation* a : batch) delete a;  // each one forgets itself; the list is already empty
}

// Clears the animation from both lists. During a tick stop() nulls its entry, so the loop does not
// reach a deleted object.
void AnimationClock::forget(TAnimation* a) {
    stop(a);
    pendingRelease_.erase(std::remove(pendingRelease_.begin(), pendingRelease_.end(), a), pendingRelease_.end());
}

// ---- TAnimation ---------------------------------------------------------------------------------------

TAnimation::~TAnimation() {
    if (clock_) clock_->forget(this);
}

void TAnimation::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "Enabled") enabled_ = value.asBool();
    else if (name == "Duration") duration_ = value.asFloat();
    else if (name == "Delay") delay_ = value.asFloat();
    else if (name == "Loop") loop_ = value.asBool();
    else if (name == "Trigger") setTrigger(value.asString());
    else if (name == "Interpolation") {
        if (value.asIdent() != "Linear") throw DescriptionError("unsupported interpolation " + value.text);
    } else if (name == "AnimationType") {
        // Which end of the curve eases: with linear interpolation, the only one, all three are the same line.
        const std::string& t = value.asIdent();
        if (t != "In" && t != "Out" && t != "InOut") throw DescriptionError("expected In, Out or InOut, found " + t);
    } else if (name == "AutoReverse" || name == "Inverse") {
        // False asks for what happens anyway and is accepted; only true is refused.
        if (value.asBool()) throw DescriptionError(name + " is not supported");
    } else TTreeObject::setProperty(name, value, ctx);
}

void TAnimation::loaded() {
    // Stored text can put an enabled animation where no form's clock reaches, e.g. in a style, which is read on
    // its own: that is a fault of the description, not of the program.
    if (enabled_ && !clock_ && !animationClock())
        throw DescriptionError(std::string(className()) + " \"" + name() +
                               "\": expected an enabled animation to be under a form, found no animation clock");
    // Reading Enabled only sets the flag. Starting waits until here, so Duration or PropertyName
    // may come after it in the description.
    if (enabled_) start();
}

// Disabling leaves the property at the value it has reached, unlike stopAtEnd, which writes the
// stop value.
void TAnimation::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    // An animation already running (started from code) goes on where it is.
    if (e && !running_) start();
    else if (!e && running_) finish();
}

void TAnimation::start() {
    if (!clock_) clock_ = animationClock();
    if (!clock_)
        throw std::logic_error(std::string(className()) + "::start(): \"" + name() +
                               "\" is not in a tree with an animation clock");
    // A restarted animation joins the list again at its end, so a restart during a tick is first
    // processed in the next one.
    if (running_) clock_->stop(this);
    running_ = true;
    time_ = 0;
    delayLeft_ = delay_;
    captureStart();
    // Too short to run: the end value is written at once, without waiting for the delay. This also
    // keeps a zero duration out of the division in process().
    if (duration_ < 0.001) {
        processAnimation(1.0);
        finish();
        return;
    }
    // The start value shows from now on, even while the delay is still running.
    processAnimation(0.0);
    clock_->start(this);
}

void TAnimation::stopAtEnd() {
    if (!running_) return;
    time_ = duration_;
    processAnimation(1.0);
    finish();
}

void TAnimation::finish() {
    running_ = false;
    if (clock_) {
        clock_->stop(this);
        // Queued, not deleted, because finish() is called from this object's own methods, which
        // must be able to return.
        if (freeOnFinish_) clock_->scheduleRelease(this);
    }
}

void TAnimation::process(double dt) {
    if (!running_) return;
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // What the tick has left after the delay counts as running time: with 0.010 s of delay
        // left and a tick of 0.016 s, the animation advances 0.006 s.
        dt = -delayLeft_;
        delayLeft_ = 0;
    }
    time_ += dt;
    if (time_ >= duration_) {
        // A looping animation drops the overshoot: each round lasts its duration plus part of a tick.
        time_ = loop_ ? 0 : duration_;
    }
    // With a duration of 0.2, a time of 0.206 has been cut to 0.2, giving exactly 1 and so the
    // exact stop value; a looping animation is back at 0 and writes its start value.
    processAnimation(static_cast<float>(time_ / duration_));
    if (!loop_ && time_ >= duration_) finish();
}

void TAnimation::startTriggers(TTreeObject* target, std::string_view name, bool value) {
    if (!target) return;
    const auto children = target->children();  // starting may not change the list, but be safe
    for (TTreeObject* c : children)
        if (auto* a = dynamic_cast<TAnimation*>(c); a && a->parsedTrigger().firedBy(name, value)) a->start();
}

// ---- TFloatAnimation ----------------------------------------------------------------------------------

void TFloatAnimation::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "PropertyName") propertyName_ = value.asString();
    else if (name == "StartValue") startValue_ = value.asFloat();
    else if (name == "StopValue") stopValue_ = value.asFloat();
    else if (name == "StartFromCurrent") startFromCurrent_ = value.asBool();
    else TAnimation::setProperty(name, value, ctx);
}

void TFloatAnimation::captureStart() {
    float current = 0;
    // The property is read even when StartFromCurrent is off: this is where a wrong name is
    // noticed, since processAnimation ignores the result of setFloatProperty.
    if (!parent() || !parent()->getFloatProperty(propertyName_, current))
        throw std::runtime_error("TFloatAnimation::start(): \"" + name() + "\": the parent has no float property \"" +
                                 propertyName_ + "\"");
    if (startFromCurrent_) startValue_ = current;
}

void TFloatAnimation::processAnimation(double t) {
    if (!parent()) return;
    // The end is exact; in between, progress and value are rounded to 32-bit floats.
    const float v = t >= 1.0 ? stopValue_
                             : static_cast<float>(double(startValue_) +
                                                  (double(stopValue_) - startValue_) * static_cast<float>(t));
    parent()->setFloatProperty(propertyName_, v);
}

// ---- TColorAnimation ----------------------------------------------------------------------------------

void TColorAnimation::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "PropertyName") propertyName_ = value.asString();
    else if (name == "StartValue") startValue_ = value.asColor();
    else if (name == "StopValue") stopValue_ = value.asColor();
    else if (name == "StartFromCurrent") startFromCurrent_ = value.asBool();
    else TAnimation::setProperty(name, value, ctx);
}

void TColorAnimation::captureStart() {
    TAlphaColor current = 0;
    if (!parent() || !parent()->getColorProperty(propertyName_, current))
        throw std::runtime_error("TColorAnimation::start(): \"" + name() + "\": the parent has no colour property \"" +
                                 propertyName_ + "\"");
    if (startFromCurrent_) startValue_ = current;
}

void TColorAnimation::processAnimation(double t) {
    if (!parent()) return;
    TAlphaColor out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double a = (startValue_ >> shift) & 0xFF, b = (stopValue_ >> shift) & 0xFF;
        // Each 8-bit channel is blended by itself, and adding 0.5 before the cut rounds to the
        // nearest: from 0 to 255 at t = 0.5 gives 127.5, stored as 128.
        const auto c = static_cast<TAlphaColor>(a + (b - a) * t + 0.5);
        out |= (c & 0xFF) << shift;
    }
    parent()->setColorProperty(propertyName_, out);
}

// ---- TAnimator ----------------------------------------------------------------------------------------

TFloatAnimation* TAnimator::AnimateFloat(TTreeObject* target, const std::string& propertyName, float newValue,
                                         float duration) {
    auto sameName = [&](const std::string& other) {
        return other.size() == propertyName.size() &&
               std::equal(other.begin(), other.end(), propertyName.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    };
    // Two animations must not write the same property in turn. The running one jumps to its stop
    // value, and the new one starts from there.
    for (TTreeObject* c : std::vector<TTreeObject*>(target->children()))
        if (auto* a = dynamic_cast<TFloatAnimation*>(c); a && a->running() && sameName(a->propertyName()))
            a->stopAtEnd();

    auto* anim = new TFloatAnimation();
    // The parent has to be set before start(), which finds the clock through the tree and reads
    // the property from the parent.
    anim->setParent(target);
    anim->setPropertyName(propertyName);
    anim->setStopValue(newValue);
    anim->setDuration(duration);
    anim->setStartFromCurrent(true);
    anim->setFreeOnFinish(true);
    try {
        anim->start();
    } catch (...) {
        // A failed start never reaches finish(), so the animation would not be queued for release
        // and would stay under the target.
        delete anim;
        throw;
    }
    // The pointer is good only until releaseFinished deletes the animation; with a duration under
    // 0.001 it is already finished and queued here.
    return anim;
}

void registerAnimationClasses(ClassRegistry& registry) {
    registry.add<TFloatAnimation>();
    registry.add<TColorAnimation>();
}

}  // namespace brasa
