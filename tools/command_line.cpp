/*
 * Turns a tool's command-line words into typed values and a choice between running, help and
 * version. requestedAction looks over the whole line without judging it, so a tool can answer a
 * help request before readOptions meets a mistake. readOptions then walks the line once and hands
 * each value to the matching option's apply. readReal and readSize report bad text by returning
 * false, while readWind and readOptions throw OptionError.
 */
#include "tools/command_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace brasa::tools {

void failOption(std::string_view option, const std::string& what) {
    throw OptionError(std::string(option) + ": " + what);
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// strtod alone would also take "inf", "nan", hex floats and leading spaces.
bool readReal(std::string_view text, double& out) {
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    // strtod needs a terminated string, which a string_view does not promise. The end check
    // refuses leftovers, so "1e" fails after its 1, and isfinite refuses "1e999", whose characters
    // pass the filter but overflow to infinity.
    const std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

bool readSize(std::string_view text, int mostSide, int& width, int& height) {
    // Splits at the first x, so "4x5x6" fails on "5x6". Both sides go into locals first: width and
    // height stay as they were unless the whole text is good.
    const std::size_t x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string_view::npos || !readWhole(text.substr(0, x), w) || !readWhole(text.substr(x + 1), h) ||
        w < 1 || h < 1 || w > mostSide || h > mostSide)
        return false;
    width = w;
    height = h;
    return true;
}

double readWind(std::string_view option, std::string_view text) {
    double wind = 0;
    if (!readReal(text, wind) || wind < 0 || wind > 10)
        failOption(option, "expected a number from 0 to 10, found " + quoted(text));
    return wind;
}

Action requestedAction(std::span<const std::string_view> args, const OptionSyntax& syntax) {
    const auto isOneOf = [](std::string_view arg, const std::vector<std::string_view>& names) {
        return std::find(names.begin(), names.end(), arg) != names.end();
    };
    Action action = Action::Run;
    for (std::string_view a : args) {
        // The match is on the whole argument wherever it stands, even where another option's value
        // would be.
        if (isOneOf(a, syntax.helpNames)) action = Action::Help;
        else if (isOneOf(a, syntax.versionNames) && action != Action::Help) action = Action::Version;
    }
    return action;
}

void readOptions(std::span<const std::string_view> args, const OptionSyntax& syntax,
                 std::span<const Option> options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool option = syntax.oneDash ? arg.starts_with("-") && arg != "-" && arg != "--" : arg.starts_with("--");
        if (!option) throw OptionError("unexpected argument " + quoted(arg) + "; options start with --");
        std::string name(arg.starts_with("--") ? arg : "-" + std::string(arg));
        std::string_view value;
        bool inlineValue = false;
        if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            // The sign is looked up again in name because its place can shift: "-out=3" has it at
            // 4, but name is then "--out=3", with it at 5.
            name.resize(name.find('='));
            inlineValue = true;
        }
        const auto known = std::find_if(options.begin(), options.end(), [&](const Option& o) { return o.name == name; });
        if (known == options.end())
            // A name read with one dash as two is shown as it was written.
            throw OptionError("unknown option " + quoted(syntax.oneDash ? arg : std::string_view(name)) + "; " +
                              std::string(syntax.program) + " --help lists them");
        if (!known->takesValue) {
            if (inlineValue) failOption(name, "takes no value, found " + quoted(value));
        } else if (!inlineValue) {
            // "--out --frames 3" is a forgotten value, not a folder named "--frames".
            if (i + 1 >= args.size() || (!syntax.oneDash && args[i + 1].starts_with("--")))
                failOption(name, "expected a value after it");
            // Moves i onto the value as well, so the loop does not read it as the next option.
            value = args[++i];
        }
        known->apply(value);
    }
}

}  // namespace brasa::tools
