#pragma once
// What the application shell needs from the windowing system. The platform implements it on a real
// library; tests implement it with a scripted fake. Sizes are logical pixels unless named device pixels.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace brasa {

struct RenderList;

enum class Key { None, Left, Right, Up, Down, Home, End, Tab, F11, Escape, Other };
enum MouseButton { kButtonLeft = 1, kButtonMiddle = 2, kButtonRight = 3 };
enum KeyModifier : unsigned { kModShift = 1, kModCtrl = 2, kModAlt = 4 };

struct WindowEvent {
    enum class Kind {
        None,
        Close,        // the user asked to close the window
        Resized,      // new logical client size in width/height
        Exposed,      // the system wants the content painted again
        Minimized,
        Restored,
        Hidden,       // taken off the screen (unmapped: iconified, on another desktop)
        Shown,        // back on the screen
        Activated,    // the window became the active one
        Deactivated,
        MouseMove,    // x, y logical client coordinates
        MouseDown,    // button, x, y, modifiers
        MouseUp,
        Wheel,        // wheelY
        KeyDown,      // key, modifiers
        Timer,        // the repeating animation timer, or a one-shot timer with id
        Wake,         // something asked the loop to look again (e.g. a repaint request)
    };
    Kind kind = Kind::None;
    float x = 0, y = 0;
    int button = 0;
    unsigned modifiers = 0;
    Key key = Key::None;
    float wheelY = 0;
    int width = 0, height = 0;
    int timerId = 0;
};

// One native top-level window with an OpenGL 3.3 core context. Every call is for each kind of window to answer,
// none has a default: a window that passes calls on to another (core/forwarding_window_system.h) is then
// incomplete, and fails to compile, where it misses one. A window that has none of the optional things derives
// from BasicNativeWindow below.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;
    virtual void show() = 0;
    // The colour (0xAARRGGBB) the system shows where the program has not drawn yet: as the window appears,
    // and in what a resize uncovers before the program draws it.
    virtual void setBackgroundColor(std::uint32_t color) = 0;
    // The title bar's text, which also names the task-bar entry.
    virtual void setTitle(const std::string& title) = 0;
    virtual void setClientSize(int logicalWidth, int logicalHeight) = 0;
    virtual int clientWidth() const = 0;   // logical
    virtual int clientHeight() const = 0;  // logical
    virtual float deviceScale() const = 0;  // device pixels per logical pixel
    virtual int deviceWidth() const = 0;    // drawable size in device pixels
    virtual int deviceHeight() const = 0;
    virtual bool minimized() const = 0;
    // Where the client area's top-left corner lies on the screen, in device pixels; false where the system
    // does not say (Wayland, no window on a screen).
    virtual bool screenOrigin(int& x, int& y) const = 0;
    // Full screen as the desktop does it (the window manager's full-screen state: no decorations, no panel,
    // the whole screen), and back to the size and place the window had. The new size comes as a Resized event.
    virtual void setFullScreen(bool on) = 0;
    virtual bool fullScreen() const = 0;
    // Shows or hides the pointer while it is over the window.
    virtual void setPointerShown(bool) = 0;
    virtual void makeCurrent() = 0;
    virtual void swapBuffers() = 0;
    // Frames a second the display the window is on shows (its mode's refresh rate); 0 where the system does not
    // say (a virtual display, no display).
    virtual double refreshRate() const = 0;
};

// A window with no background of its own, no title bar, no known place on the screen, no full-screen state (so
// never a pointer to hide) and no known refresh rate: it answers those calls as such a window does, and leaves
// the rest to the kind.
class BasicNativeWindow : public NativeWindow {
public:
    void setBackgroundColor(std::uint32_t) override {}
    void setTitle(const std::string&) override {}
    bool screenOrigin(int&, int&) const override { return false; }
    void setFullScreen(bool) override {}
    bool fullScreen() const override { return false; }
    void setPointerShown(bool) override {}
    double refreshRate() const override { return 0; }
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // Creates the hidden window at the place the system picks for a new window. Throws when no window
    // or no OpenGL 3.3 core context can be had, saying which.
    virtual std::unique_ptr<NativeWindow> createWindow(const std::string& title, int logicalWidth,
                                                       int logicalHeight) = 0;
    // Blocks until an event arrives.
    virtual WindowEvent waitEvent() = 0;
    // Blocks until an event arrives, returning true with it, or until `milliseconds` have passed, returning false.
    virtual bool waitEventFor(int milliseconds, WindowEvent& out) = 0;
    // Returns false at once when no event is waiting.
    virtual bool pollEvent(WindowEvent& out) = 0;
    // Makes waitEvent return a Wake event soon (callable from the UI thread).
    virtual void wake() = 0;
    // A repeating timer delivered through the event queue as Timer events with this id; one per id.
    virtual void startTimer(int id, int periodMs) = 0;
    virtual void stopTimer(int id) = 0;
    // A modal error box with one OK button.
    virtual void showError(const std::string& title, const std::string& text) = 0;
    // Resized events handed to `handler` the moment the system reports them, from inside waitEvent() or
    // pollEvent(), so the window can be drawn at its new size before the system shows it. They still come
    // through the queue afterwards. An empty handler stops this.
    virtual void setImmediateHandler(std::function<void(const WindowEvent&)> handler) = 0;
};

}  // namespace brasa
