#pragma once
// What the command-line tools read their arguments with alike.

#include <charconv>
#include <stdexcept>
#include <system_error>
#include <string_view>

namespace brasa::tools {

// A bad command line: the message names the argument, without the program's name in front.
class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A finite decimal number into `out`; false for anything else, "inf", "nan", hex floats and spaces included.
bool readReal(std::string_view text, double& out);

// A whole number in plain decimal into `out`: digits only, no sign, spaces or hex, nothing after them. False for
// anything else, a number past what `out` holds included.
template <class Int>
bool readWhole(std::string_view text, Int& out) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// A picture's size written WIDTHxHEIGHT ("454x593") into `width` and `height`; false unless both are whole
// numbers from 1 to `mostSide`.
bool readSize(std::string_view text, int mostSide, int& width, int& height);

}  // namespace brasa::tools
