#pragma once
// ForwardingWindowSystem and ForwardingWindow: a window system and a window that pass every call on to an inner
// one, for those that change only a few of its answers (a window another program made, a display rate the
// caller chose) and override just those.

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "core/window_system.h"

namespace brasa {

class ForwardingWindow : public NativeWindow {
public:
    explicit ForwardingWindow(std::unique_ptr<NativeWindow> inner) : inner_(std::move(inner)) {}

    void show() override { inner_->show(); }
    void setBackgroundColor(std::uint32_t color) override { inner_->setBackgroundColor(color); }
    void setTitle(const std::string& title) override { inner_->setTitle(title); }
    void setClientSize(int logicalWidth, int logicalHeight) override {
        inner_->setClientSize(logicalWidth, logicalHeight);
    }
    int clientWidth() const override { return inner_->clientWidth(); }
    int clientHeight() const override { return inner_->clientHeight(); }
    float deviceScale() const override { return inner_->deviceScale(); }
    int deviceWidth() const override { return inner_->deviceWidth(); }
    int deviceHeight() const override { return inner_->deviceHeight(); }
    bool minimized() const override { return inner_->minimized(); }
    bool screenOrigin(int& x, int& y) const override { return inner_->screenOrigin(x, y); }
    void setFullScreen(bool on) override { inner_->setFullScreen(on); }
    bool fullScreen() const override { return inner_->fullScreen(); }
    void setPointerShown(bool shown) override { inner_->setPointerShown(shown); }
    void makeCurrent() override { inner_->makeCurrent(); }
    void swapBuffers() override { inner_->swapBuffers(); }
    double refreshRate() const override { return inner_->refreshRate(); }

protected:
    NativeWindow& inner() const { return *inner_; }

private:
    std::unique_ptr<NativeWindow> inner_;
};
// The interfaces give no call a default, so a call added to them and not passed on here leaves these abstract.
static_assert(!std::is_abstract_v<ForwardingWindow>, "ForwardingWindow passes on every call of NativeWindow");

class ForwardingWindowSystem : public WindowSystem {
public:
    // `inner` must outlive this.
    explicit ForwardingWindowSystem(WindowSystem& inner) : inner_(inner) {}

    std::unique_ptr<NativeWindow> createWindow(const std::string& title, int logicalWidth,
                                               int logicalHeight) override {
        return inner_.createWindow(title, logicalWidth, logicalHeight);
    }
    WindowEvent waitEvent() override { return inner_.waitEvent(); }
    bool waitEventFor(int milliseconds, WindowEvent& out) override { return inner_.waitEventFor(milliseconds, out); }
    bool pollEvent(WindowEvent& out) override { return inner_.pollEvent(out); }
    void wake() override { inner_.wake(); }
    void startTimer(int id, int periodMs) override { inner_.startTimer(id, periodMs); }
    void stopTimer(int id) override { inner_.stopTimer(id); }
    void showError(const std::string& title, const std::string& text) override { inner_.showError(title, text); }
    void setImmediateHandler(std::function<void(const WindowEvent&)> handler) override {
        inner_.setImmediateHandler(std::move(handler));
    }

protected:
    WindowSystem& inner() const { return inner_; }

private:
    WindowSystem& inner_;
};
static_assert(!std::is_abstract_v<ForwardingWindowSystem>, "ForwardingWindowSystem passes on every call");

}  // namespace brasa
