#include "bench/reported_refresh.h"

#include "platform/sdl_window_system.h"

namespace brasa::bench {

namespace {

// SDL's window, as it is, but for the refresh rate it reports.
class ReportedRefreshWindow final : public NativeWindow {
public:
    ReportedRefreshWindow(std::unique_ptr<NativeWindow> window, double hertz)
        : window_(std::move(window)), hertz_(hertz) {}
    void show() override { window_->show(); }
    void setBackgroundColor(std::uint32_t color) override { window_->setBackgroundColor(color); }
    void setTitle(const std::string& title) override { window_->setTitle(title); }
    void setClientSize(int w, int h) override { window_->setClientSize(w, h); }
    int clientWidth() const override { return window_->clientWidth(); }
    int clientHeight() const override { return window_->clientHeight(); }
    float deviceScale() const override { return window_->deviceScale(); }
    int deviceWidth() const override { return window_->deviceWidth(); }
    int deviceHeight() const override { return window_->deviceHeight(); }
    bool minimized() const override { return window_->minimized(); }
    bool screenOrigin(int& x, int& y) const override { return window_->screenOrigin(x, y); }
    void setFullScreen(bool on) override { window_->setFullScreen(on); }
    bool fullScreen() const override { return window_->fullScreen(); }
    void makeCurrent() override { window_->makeCurrent(); }
    void swapBuffers() override { window_->swapBuffers(); }
    double refreshRate() const override { return hertz_; }

private:
    std::unique_ptr<NativeWindow> window_;
    double hertz_;
};

}  // namespace

std::unique_ptr<NativeWindow> ReportedRefreshWindows::createWindow(const std::string& title, int logicalWidth,
                                                                   int logicalHeight) {
    return std::make_unique<ReportedRefreshWindow>(sdl_.createWindow(title, logicalWidth, logicalHeight), hertz_);
}
WindowEvent ReportedRefreshWindows::waitEvent() { return sdl_.waitEvent(); }
bool ReportedRefreshWindows::waitEventFor(int milliseconds, WindowEvent& out) {
    return sdl_.waitEventFor(milliseconds, out);
}
bool ReportedRefreshWindows::pollEvent(WindowEvent& out) { return sdl_.pollEvent(out); }
void ReportedRefreshWindows::wake() { sdl_.wake(); }
void ReportedRefreshWindows::startTimer(int id, int periodMs) { sdl_.startTimer(id, periodMs); }
void ReportedRefreshWindows::stopTimer(int id) { sdl_.stopTimer(id); }
void ReportedRefreshWindows::showError(const std::string& title, const std::string& text) {
    sdl_.showError(title, text);
}
void ReportedRefreshWindows::setImmediateHandler(std::function<void(const WindowEvent&)> handler) {
    sdl_.setImmediateHandler(std::move(handler));
}

}  // namespace brasa::bench
