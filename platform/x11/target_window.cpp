/*
 * Follows an X window made by another program over a display connection of its own. The
 * constructor takes the first size and asks for structure events; poll() then turns those events
 * into size and lifetime, while exists() asks the server directly. drawable() yields the target or
 * a child window, which poll() keeps at the target's size. Requests that may fail run under a
 * temporary handler that sets a shared flag.
 */
#include "platform/x11/target_window.h"
#include "platform/x11/window_hints.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace brasa {

namespace {

// Errors arrive through one process-wide handler, on the one thread that talks to X.
bool trapped = false;
// The caller clears the flag first, makes its request and reads the flag once the server has
// answered.
int trapError(Display*, XErrorEvent*) {
    trapped = true;
    return 0;
}

std::string firstError;
int recordError(Display* display, XErrorEvent* e) {
    // Later errors never replace the first, and lost wake-ups are not counted at all.
    if (firstError.empty() && !isLostWakeUp(e->error_code, e->request_code)) {
        char text[256] = "";
        XGetErrorText(display, e->error_code, text, sizeof text);
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", e->resourceid);
        firstError = std::string(text) + " on " + id + " (request " + std::to_string(e->request_code) + ")";
    }
    return 0;
}

std::string displayName() {
    const char* name = std::getenv("DISPLAY");
    return name ? name : "";
}

}  // namespace

X11TargetWindow::X11TargetWindow(std::uint64_t id) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) throw TargetWindowError("cannot open the X display \"" + displayName() + "\"");
    window_ = id ? static_cast<unsigned long>(id) : DefaultRootWindow(display_);
    // Asking about a window that does not exist is an error Xlib would end the process for.
    auto previous = XSetErrorHandler(trapError);
    trapped = false;
    XWindowAttributes attributes{};
    const bool found = XGetWindowAttributes(display_, window_, &attributes) != 0 && !trapped;
    if (found) XSelectInput(display_, window_, StructureNotifyMask);
    // XSelectInput() is only buffered and its error comes back later, so the flag is read and the
    // old handler restored after this round trip.
    XSync(display_, False);
    const bool selected = !trapped;
    XSetErrorHandler(previous);
    if (!found || !selected) {
        const std::string message = "no window " + name() + " on the X display \"" + displayName() + "\"";
        // The destructor does not run for a constructor that throws, so the connection is closed
        // here.
        XCloseDisplay(display_);
        throw TargetWindowError(message);
    }
    width_ = attributes.width;
    height_ = attributes.height;
    const int screen = XScreenNumberOfScreen(attributes.screen);
    defaultVisual_ = attributes.visual == DefaultVisual(display_, screen) && attributes.depth == DefaultDepth(display_, screen);
}

std::uint64_t X11TargetWindow::drawable() {
    if (defaultVisual_) return window_;
    if (!child_) {
        const int screen = DefaultScreen(display_);
        XSetWindowAttributes a{};
        a.background_pixel = BlackPixel(display_, screen);
        // Left unset, border and colormap come from the parent, which the server refuses with
        // BadMatch when depth or visual differ.
        a.border_pixel = 0;
        a.colormap = DefaultColormap(display_, screen);
        // Input goes on to the target: the daemon watches it there.
        child_ = XCreateWindow(display_, window_, 0, 0, static_cast<unsigned>(std::max(width_, 1)),
                               static_cast<unsigned>(std::max(height_, 1)), 0, DefaultDepth(display_, screen),
                               InputOutput, DefaultVisual(display_, screen), CWBackPixel | CWBorderPixel | CWColormap,
                               &a);
        XMapWindow(display_, child_);
        // The id is used on another connection, so the server must know the window before it is
        // returned.
        XSync(display_, False);
    }
    return child_;
}

// Closing the connection also destroys the child window made on it; the target belongs to another
// client and stays.
X11TargetWindow::~X11TargetWindow() { XCloseDisplay(display_); }

bool X11TargetWindow::poll() {
    bool resized = false;
    while (XPending(display_)) {
        XEvent e;
        XNextEvent(display_, &e);
        if (e.type == ConfigureNotify && e.xconfigure.window == window_) {
            // Compared before the new size is stored, so a mere move does not count. Going from
            // 800 to 1000 and back within one call still returns true.
            if (e.xconfigure.width != width_ || e.xconfigure.height != height_) resized = true;
            width_ = e.xconfigure.width;
            height_ = e.xconfigure.height;
            if (child_)
                XResizeWindow(display_, child_, static_cast<unsigned>(std::max(width_, 1)),
                              static_cast<unsigned>(std::max(height_, 1)));
        } else if (e.type == DestroyNotify && e.xdestroywindow.window == window_) {
            gone_ = true;
        }
    }
    return resized;
}

bool X11TargetWindow::exists() {
    // The end is final: an id the server hands out again would not revive this target.
    if (gone_) return false;
    auto previous = XSetErrorHandler(trapError);
    trapped = false;
    XWindowAttributes attributes{};
    const bool found = XGetWindowAttributes(display_, window_, &attributes) != 0 && !trapped;
    XSync(display_, False);
    XSetErrorHandler(previous);
    if (!found) gone_ = true;
    return found;
}

std::string X11TargetWindow::name() const {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", window_);
    return text;
}

void recordX11Errors() { XSetErrorHandler(recordError); }

std::string firstX11Error() { return firstError; }

}  // namespace brasa
