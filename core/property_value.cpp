/*
 * Reads a property's value as the C++ type its caller wants, or throws DescriptionError with the
 * value's own text in the message. Nothing is converted between kinds: a number in quotes is not a
 * number. asFloat() and asInt() go through asDouble(), which checks the kind, and add only their
 * own limits. Colours end in parseColor(), which also takes plain text.
 */
#include "core/property_value.h"

#include <cmath>
#include <limits>

namespace brasa {

namespace {
const char* kindName(PropertyValue::Kind k) {
    switch (k) {
    case PropertyValue::Kind::Number: return "a number";
    case PropertyValue::Kind::String: return "a string";
    case PropertyValue::Kind::Ident: return "an identifier";
    case PropertyValue::Kind::List: return "a list";
    case PropertyValue::Kind::Asset: return "an embedded file";
    }
    return "a value";
}

[[noreturn]] void wrongKind(const PropertyValue& v, const char* expected) {
    throw DescriptionError(std::string("expected ") + expected + ", found " + kindName(v.kind) + " " + v.describe());
}
}  // namespace

double PropertyValue::asDouble() const {
    if (kind != Kind::Number) wrongKind(*this, "a number");
    return number;
}

float PropertyValue::asFloat() const {
    const double d = asDouble();
    // Checked while still a double, as converting one beyond float's range is undefined: 1e39
    // throws.
    if (std::fabs(d) > std::numeric_limits<float>::max())
        throw DescriptionError("number " + describe() + " is out of range for a 32-bit float");
    return static_cast<float>(d);
}

int PropertyValue::asInt() const {
    const double d = asDouble();
    // Checked before the cast, which is undefined for a value int cannot hold. A NaN differs from
    // its own floor, so the first test refuses it; an infinity falls to the second.
    if (d != std::floor(d) || std::fabs(d) > 2147483647.0)
        throw DescriptionError("expected a whole number, found " + describe());
    return static_cast<int>(d);
}

bool PropertyValue::asBool() const {
    if (kind == Kind::Ident) {
        if (text == "True" || text == "true") return true;
        if (text == "False" || text == "false") return false;
    }
    throw DescriptionError("expected True or False, found " + describe());
}

const std::string& PropertyValue::asString() const {
    if (kind != Kind::String) wrongKind(*this, "a string");
    return text;
}

const std::string& PropertyValue::asIdent() const {
    if (kind != Kind::Ident) wrongKind(*this, "an identifier");
    return text;
}

TAlphaColor PropertyValue::asColor() const {
    // Both kinds keep their characters in `text`, so claWhite reads the same quoted or not.
    if (kind != Kind::Ident && kind != Kind::String) wrongKind(*this, "a colour");
    return parseColor(text);
}

std::string PropertyValue::describe() const {
    switch (kind) {
    case Kind::Number: {
        char buf[64];
        // Seventeen significant digits tell any two doubles apart: 0.1 shows as
        // 0.10000000000000001.
        std::snprintf(buf, sizeof buf, "%.17g", number);
        return buf;
    }
    case Kind::String: return "\"" + text + "\"";
    case Kind::Ident: return text;
    case Kind::Asset: return "asset(\"" + text + "\")";
    case Kind::List: {
        std::string s = "[";
        // Items describe themselves, so a list within a list keeps its brackets: [1, [2, 3]].
        for (size_t i = 0; i < items.size(); ++i) s += (i ? ", " : "") + items[i].describe();
        return s + "]";
    }
    }
    return {};
}

TAlphaColor parseColor(const std::string& text) {
    static const struct {
        const char* name;
        TAlphaColor value;
    } kNamed[] = {{"claNull", 0x00000000u},      {"claWhite", 0xFFFFFFFFu}, {"claWhitesmoke", 0xFFF5F5F5u},
                  {"claGray", 0xFF808080u},      {"claBlack", 0xFF000000u}};
    for (const auto& n : kNamed)
        if (text == n.name) return n.value;
    // The prefix and exactly eight digits: alpha must be written out, so xFF8000 is refused.
    if (text.size() == 9 && (text[0] == 'x' || text[0] == '$')) {
        TAlphaColor v = 0;
        for (size_t i = 1; i < 9; ++i) {
            const char c = text[i];
            int digit;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else throw DescriptionError("expected a colour (xAARRGGBB or a colour name), found " + text);
            // Each digit moves the earlier ones up four bits, so the first two end as alpha:
            // x80FF0000 gives 0x80FF0000, a half-transparent red.
            v = (v << 4) | static_cast<TAlphaColor>(digit);
        }
        return v;
    }
    throw DescriptionError("expected a colour (xAARRGGBB or a colour name), found " + text);
}

}  // namespace brasa
