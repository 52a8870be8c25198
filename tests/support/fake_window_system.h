#pragma once
// A window system for tests: no display, scripted events, recorded timers and error boxes.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/random_source.h"
#include "core/window_system.h"

namespace brasa::test {

class FakeWindow : public BasicNativeWindow {
public:
    FakeWindow(int w, int h) : width_(w), height_(h) {}
    void show() override { shown = true; }
    void setBackgroundColor(std::uint32_t color) override {
        background = color;
        backgroundBeforeShown = !shown;
    }
    void setClientSize(int w, int h) override {
        width_ = w;
        height_ = h;
        sizesSet.push_back({w, h, shown});
    }
    int clientWidth() const override { return width_; }
    int clientHeight() const override { return height_; }
    float deviceScale() const override { return 1.0f; }
    int deviceWidth() const override { return width_; }
    int deviceHeight() const override { return height_; }
    bool minimized() const override { return false; }
    void setFullScreen(bool on) override {
        fullScreenSet.push_back(on);
        full = on;
    }
    bool fullScreen() const override { return full; }
    void setPointerShown(bool on) override { pointerShownSet.push_back(on); }
    double refreshRate() const override { return refresh; }
    void makeCurrent() override {}
    void swapBuffers() override {}
    bool shown = false;
    std::optional<std::uint32_t> background;
    bool backgroundBeforeShown = false;
    struct SizeSet {
        int width, height;
        bool whileShown;
    };
    std::vector<SizeSet> sizesSet;
    bool full = false;
    std::vector<bool> fullScreenSet;  // every change asked for, in order
    std::vector<bool> pointerShownSet;  // every time the pointer was shown (true) or hidden, in order
    double refresh = 0;  // the display's refresh rate, Hz

private:
    int width_, height_;
};

class FakeWindowSystem : public WindowSystem {
public:
    std::unique_ptr<NativeWindow> createWindow(const std::string& title, int w, int h) override {
        titles.push_back(title);
        auto win = std::make_unique<FakeWindow>(w, h);
        lastWindow = win.get();
        return win;
    }
    WindowEvent waitEvent() override {
        WindowEvent e;
        if (events.empty() && onWait) onWait(-1);
        if (!pollEvent(e)) e.kind = WindowEvent::Kind::Close;  // nothing scripted left: end the loop
        return e;
    }
    // The scripted events first; with none left, the time asked for passes: the test's hook (which may move a
    // clock on and script events) sees it, and the wait returns what was scripted by then.
    bool waitEventFor(int milliseconds, WindowEvent& out) override {
        waits.push_back(milliseconds);
        if (!events.empty()) return pollEvent(out);
        if (onWait) onWait(milliseconds);
        return pollEvent(out);
    }
    // A scripted event of kind None ends the current batch: the loop paints before reading on.
    bool pollEvent(WindowEvent& out) override {
        if (events.empty()) return false;
        out = events.front();
        events.pop_front();
        return out.kind != WindowEvent::Kind::None;
    }
    void wake() override {}
    void startTimer(int id, int periodMs) override { timers[id] = periodMs; }
    void stopTimer(int id) override { timers.erase(id); }
    void showError(const std::string& title, const std::string& text) override {
        errors.push_back(title + ": " + text);
    }
    void setImmediateHandler(std::function<void(const WindowEvent&)> handler) override {
        immediate = std::move(handler);
    }

    std::deque<WindowEvent> events;
    std::vector<int> waits;  // the time each waitEventFor() was given, in milliseconds
    // Called when the loop would block with nothing scripted: `milliseconds` is the wait's limit, -1 for none.
    std::function<void(int milliseconds)> onWait;
    std::map<int, int> timers;  // running timers: id -> period
    std::vector<std::string> errors;
    std::vector<std::string> titles;
    FakeWindow* lastWindow = nullptr;
    // What the system calls from inside its event handling when a resize is reported.
    std::function<void(const WindowEvent&)> immediate;
};

// Random numbers read from a script, so a test can say exactly what every draw returns.
class ScriptedRandom : public Random {
public:
    std::deque<double> reals;
    std::deque<int> ints;
    int realsDrawn = 0, intsDrawn = 0;
    std::vector<char> order;  // 'r' or 'i' per draw
    double fallbackReal = 0.5;
    int fallbackInt = 0;

    double real() override {
        ++realsDrawn;
        order.push_back('r');
        if (reals.empty()) return fallbackReal;
        const double v = reals.front();
        reals.pop_front();
        return v;
    }
    int below(int n) override {
        ++intsDrawn;
        order.push_back('i');
        int v = fallbackInt;
        if (!ints.empty()) {
            v = ints.front();
            ints.pop_front();
        }
        return v < n ? v : n - 1;
    }
};

}  // namespace brasa::test
