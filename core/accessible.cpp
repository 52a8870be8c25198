/*
 * Holds the process's one listener pointer, null until set, and never deletes it.
 */
#include "core/accessible.h"

namespace brasa {

namespace {
AccessibilityListener* listener_ = nullptr;
}

AccessibilityListener* accessibilityListener() { return listener_; }
void setAccessibilityListener(AccessibilityListener* listener) { listener_ = listener; }

}  // namespace brasa
