#pragma once
// What assistive tools (screen readers) are told of a control: its role, value range and changes. The
// platform's bridge to the desktop's accessibility bus reads it; nothing here knows of any bus.

namespace brasa {

class TControl;

// The kinds of control an assistive tool tells apart.
enum class AccessibleRole { None, Slider };

// A ranged control's value as assistive tools read it: the range, the step of one key press, the value now.
struct AccessibleValue {
    double minimum = 0, maximum = 0, increment = 0, current = 0;
};

// Told when what assistive tools see of a control changes, whatever changed it (keys, the pointer, a timer,
// an assistive tool itself).
class AccessibilityListener {
public:
    virtual ~AccessibilityListener() = default;
    virtual void valueChanged(TControl& control) = 0;
    // The control entered or left the focused state (TControl::isFocused).
    virtual void focusChanged(TControl& control) = 0;
};

// The listener of this process, or null while nobody listens (no accessibility bus): then controls tell
// nobody, at the cost of one test of a pointer.
AccessibilityListener* accessibilityListener();
void setAccessibilityListener(AccessibilityListener* listener);

}  // namespace brasa
