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

bool readSize(std::string_view text, int mostSide, int& width, int& height) {
    const std::size_t x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string_view::npos || !readWhole(text.substr(0, x), w) || !readWhole(text.substr(x + 1), h) ||
        w < 1 || h < 1 || w > mostSide || h > mostSide)
        return false;
    width = w;
    height = h;
    return true;
}

}  // namespace brasa::tools
