// A small program for checking the hardening checker itself: local buffers (so canaries apply) and formatting
// into a buffer of known size that the compiler cannot fold away (so the checked calls apply).
#include <cstdio>

int main(int argc, char** argv) {
    char line[64];
    std::snprintf(line, sizeof line, "%d %s", argc, argc > 0 ? argv[0] : "");
    std::puts(line);
    return 0;
}
