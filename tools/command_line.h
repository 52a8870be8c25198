#pragma once
// What the command-line tools read their arguments with alike: the option reader, its errors, and the readers
// of the values they share.

#include <charconv>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace brasa::tools {

// A bad command line: the message names the argument, without the program's name in front.
class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws the OptionError "OPTION: WHAT".
[[noreturn]] void failOption(std::string_view option, const std::string& what);

// `text` between double quotes, as the messages show what was found.
std::string quoted(std::string_view text);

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

// The wind bar's value as an option gives it: 0 full left, 5 calm, 10 full right. Throws OptionError naming
// `option` for anything else.
double readWind(std::string_view option, std::string_view text);

// What a command line asks a tool to do.
enum class Action { Run, Help, Version };

// A command line read: what to do, and the tool's options when it is to run.
template <class Options>
struct ParsedCommand {
    using Action = tools::Action;
    Action action = Action::Run;
    Options options;
};

// How a tool's options are spelled.
struct OptionSyntax {
    // Names the tool in "unknown option ...; PROGRAM --help lists them".
    std::string_view program;
    // "-name" is read as "--name", as screensaver daemons write the options of their display modes. Such a
    // line is taken as it comes: a value that starts with dashes is a value.
    bool oneDash = false;
    // The spellings that ask for the help and the version.
    std::vector<std::string_view> helpNames{"--help"};
    std::vector<std::string_view> versionNames{"--version"};
};

// One option a tool takes: its two-dash name, whether a value follows it ("--name value" or "--name=value"),
// and what reading it does with that value (empty for an option without one).
struct Option {
    std::string_view name;
    bool takesValue;
    std::function<void(std::string_view value)> apply;
};

// What the line asks for: the help wins over everything on the line, the version over all but the help, even
// over mistakes, so that both always answer; otherwise Run.
Action requestedAction(std::span<const std::string_view> args, const OptionSyntax& syntax);

// Reads the arguments after the program's name in order, applying each option; a later repeat of an option
// wins. Throws OptionError for an argument that is not an option, an unknown option, a value missing or one
// given to an option that takes none, and what an option's `apply` throws.
void readOptions(std::span<const std::string_view> args, const OptionSyntax& syntax,
                 std::span<const Option> options);

}  // namespace brasa::tools
