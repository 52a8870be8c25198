#pragma once
// What the command-line tools read their arguments with alike.

#include <stdexcept>
#include <string_view>

namespace brasa::tools {

// A bad command line: the message names the argument, without the program's name in front.
class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A finite decimal number into `out`; false for anything else, "inf", "nan", hex floats and spaces included.
bool readReal(std::string_view text, double& out);

}  // namespace brasa::tools
