#include "tools/command_line.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace brasa::tools {

// strtod alone would also take "inf", "nan", hex floats and leading spaces.
bool readReal(std::string_view text, double& out) {
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    const std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace brasa::tools
