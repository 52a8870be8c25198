#pragma once
// X11TargetWindow: a window another program made (a screensaver daemon's, the root window) that we draw
// into. A connection of our own checks that it exists and follows its size and its life.

#include <cstdint>
#include <stdexcept>
#include <string>

typedef struct _XDisplay Display;

namespace brasa {

// The display cannot be opened, or the window is not there.
class TargetWindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class X11TargetWindow {
public:
    // `id` 0 is the root window of the default screen. Opens the display DISPLAY names. Throws
    // TargetWindowError "cannot open the X display ":57"" or "no window 0x1200007 on the X display ":57"".
    explicit X11TargetWindow(std::uint64_t id);
    ~X11TargetWindow();
    X11TargetWindow(const X11TargetWindow&) = delete;
    X11TargetWindow& operator=(const X11TargetWindow&) = delete;

    std::uint64_t id() const { return window_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The window GL draws into: the target itself when it has the screen's default visual. A window of
    // another depth (a daemon's 32-bit window with alpha) may have no GL configuration the context can use;
    // then a child of it in the default visual, filling it and following its size, is made on the first call.
    std::uint64_t drawable();
    // Reads the events waiting, without blocking: new sizes, the window's end. True when the size changed.
    bool poll();
    // The window was destroyed (seen through its events, or asked for directly by exists()).
    bool gone() const { return gone_; }
    // Asks the server whether the window is still there.
    bool exists();
    // "0x1200007" as the X tools write it.
    std::string name() const;

private:
    Display* display_ = nullptr;
    unsigned long window_ = 0;
    int width_ = 0, height_ = 0;
    bool defaultVisual_ = true;
    unsigned long child_ = 0;
    bool gone_ = false;
};

// From now on X errors on every connection of the process (SDL's and the GL driver's too) are recorded instead
// of ending the process as Xlib would: a window that goes away under us while a frame is drawn is an end, not
// a crash. Call once the other libraries have set up their own connections.
void recordX11Errors();
// The first error recorded ("BadDrawable (invalid Pixmap or Window parameter) on 0x1200007"), empty if none.
std::string firstX11Error();

}  // namespace brasa
