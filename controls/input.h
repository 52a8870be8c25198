#pragma once
// FormInput: routes a window's pointer, key and activation events to the controls of its tree.

#include "core/application.h"
#include "core/control.h"
#include "core/window_system.h"

namespace brasa {

// Pointer events go to the topmost control under the pointer that takes it (HitTest), or, while a button
// is held, to the control the press went to. Keys go to the focused control while the window is active;
// Tab moves the focus. Controls are told when the pointer enters and leaves them and when they gain and
// lose the focused state, which they also lose while the window is inactive. Controls freed meanwhile are
// forgotten as they go.
class FormInput : public InputHandler {
public:
    // Feeds one event to the tree under `root`, in its coordinates (the client area's); returns false for
    // events that are not input (paints, timers, ...).
    bool handle(TControl& root, const WindowEvent& e);
    void handle(TForm& form, const WindowEvent& e) override;

    TControl* focused() const { return focused_.get(); }
    TControl* captured() const { return captured_.get(); }
    TControl* hovered() const { return hovered_.get(); }
    bool active() const { return active_; }

    // Makes `c` the window's focused control (it is in the focused state while the window is active).
    void setFocus(TControl* c);

    // The topmost visible control under (x, y) of `root`'s coordinates that takes the pointer, or null.
    // Children are not clipped to their parents: a track bar's thumb may reach beyond the bar.
    static TControl* controlAt(TControl& root, float x, float y);

private:
    void updateHover(TControl& root);
    void focusNext(TControl& root, bool backwards);

    ComponentLink<TControl> focused_;
    ComponentLink<TControl> captured_;
    ComponentLink<TControl> hovered_;
    unsigned buttons_ = 0;
    float x_ = -1, y_ = -1;
    bool pointerInside_ = false;
    bool active_ = true;
};

}  // namespace brasa
