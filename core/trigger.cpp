/*
 * Splits a trigger's text at its first equals sign and keeps the state name in lower case, so
 * watches() has to lower only the name it is given.
 */
#include "core/trigger.h"

#include <algorithm>
#include <cctype>

#include "core/property_value.h"

namespace brasa {

namespace {
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
}  // namespace

TTrigger TTrigger::parse(std::string_view text) {
    TTrigger t;
    if (text.empty()) return t;
    const auto eq = text.find('=');
    std::string value(eq == std::string_view::npos ? std::string_view() : text.substr(eq + 1));
    std::transform(value.begin(), value.end(), value.begin(), lower);
    // A second equals sign stays in the value, so "a=b=true" is refused, and so is a space beside
    // the value.
    if (eq == 0 || eq == std::string_view::npos || (value != "true" && value != "false"))
        throw DescriptionError("TTrigger::parse(): expected a trigger like \"IsFocused=true\", found \"" +
                               std::string(text) + "\"");
    t.text_ = text;
    t.state_ = text.substr(0, eq);
    std::transform(t.state_.begin(), t.state_.end(), t.state_.begin(), lower);
    t.value_ = value == "true";
    return t;
}

bool TTrigger::watches(std::string_view state) const {
    // Without the empty check, a default trigger would match an empty state name.
    return !state_.empty() && std::equal(state_.begin(), state_.end(), state.begin(), state.end(),
                                         [](char a, char b) { return a == lower(b); });
}

}  // namespace brasa
