#pragma once
// TTrigger: the state of a styled control, and its value, that switches a style object: "IsFocused=true".

#include <string>
#include <string_view>

namespace brasa {

class TTrigger {
public:
    TTrigger() = default;
    // Reads "State=true" or "State=false", state and value in any case; empty text gives no trigger. Throws
    // DescriptionError for anything else.
    static TTrigger parse(std::string_view text);

    bool empty() const { return state_.empty(); }
    // The text as stored.
    const std::string& text() const { return text_; }
    // Whether this trigger looks at the state `state` (named in any case).
    bool watches(std::string_view state) const;
    // Whether the state `state` becoming `value` is what this trigger waits for.
    bool firedBy(std::string_view state, bool value) const { return value == value_ && watches(state); }

private:
    std::string text_;
    std::string state_;  // lower case, compared once per state change without copying
    bool value_ = true;
};

}  // namespace brasa
