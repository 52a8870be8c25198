#pragma once
// AccessibilityBridge: shows a form and its accessible controls to assistive tools (screen readers) on the
// desktop's accessibility bus (AT-SPI), through ATK and its AT-SPI bridge. Everything runs on the thread of
// the message loop, which serves the bus traffic at each of its turns (serve()); no thread of its own.

#include <memory>
#include <string>
#include <vector>

#include "core/accessible.h"

namespace brasa {

class TForm;
class TControl;

class AccessibilityBridge : public AccessibilityListener {
public:
    // Connects the form to the accessibility bus, or returns null, printing nothing and costing next to
    // nothing, when there is none to be had: NO_AT_BRIDGE=1, no session bus, or no accessibility bus on it.
    // `applicationName` names the program to assistive tools; the form's caption names its frame.
    static std::unique_ptr<AccessibilityBridge> start(TForm& form, const std::string& applicationName);
    ~AccessibilityBridge() override;
    AccessibilityBridge(const AccessibilityBridge&) = delete;
    AccessibilityBridge& operator=(const AccessibilityBridge&) = delete;

    // Serves what has come from the bus (questions, values set): call at every turn of the message loop.
    void serve();

    // AccessibilityListener
    void valueChanged(TControl& control) override;
    void focusChanged(TControl& control) override;

    struct Objects;  // the ATK objects, in the .cpp

private:
    AccessibilityBridge(TForm& form, const std::string& applicationName);
    std::unique_ptr<Objects> objects_;
};

}  // namespace brasa
