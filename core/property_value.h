#pragma once
// A value read from a stored description, with the conversions the components ask for.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace brasa {

using TAlphaColor = std::uint32_t;  // 0xAARRGGBB

// Thrown for any fault in a stored description; the reader adds the line and the property.
class DescriptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PropertyValue {
    enum class Kind { Number, String, Ident, List, Asset };

    Kind kind = Kind::Number;
    double number = 0;                 // Number
    std::string text;                  // String, Ident, Asset (the embedded file's name)
    std::vector<PropertyValue> items;  // List: "[a, b]" or "(a, b)"

    double asDouble() const;
    float asFloat() const;  // rounded to the nearest 32-bit float
    int asInt() const;      // must be a whole number
    bool asBool() const;    // True / False
    const std::string& asString() const;
    const std::string& asIdent() const;
    TAlphaColor asColor() const;  // named colour or xAARRGGBB, as identifier or string
    std::string describe() const;  // the value as it was written, for messages
};

// Parses "claWhite", "xFF202020" and friends; throws DescriptionError otherwise.
TAlphaColor parseColor(const std::string& text);

}  // namespace brasa
