/*
 * Reaches below SDL to the X window it made. The calls that take an SDL window get the display and
 * window id from x11Of(), do nothing when there are none, and flush, since a request could
 * otherwise sit in Xlib's buffer. Apart from these, dropLostWakeUps() installs a process-wide
 * error handler that filters with isLostWakeUp() and passes the rest on.
 */
#include "platform/x11/window_hints.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include "core/image.h"

namespace brasa {

namespace {

struct X11Handle {
    Display* display = nullptr;
    Window window = 0;
};

X11Handle x11Of(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version to know which layout the caller was built with, and fails the query
    // without it.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        // Not being on X11 is no error here, so no message is left behind for a later sdlError()
        // to report.
        SDL_ClearError();
        return {};
    }
    return {info.info.x11.display, info.info.x11.window};
}

XErrorHandler handlerBefore = nullptr;

int dropLostWakeUp(Display* display, XErrorEvent* e) {
    if (isLostWakeUp(e->error_code, e->request_code)) return 0;
    return handlerBefore ? handlerBefore(display, e) : 0;
}

// A channel of 0..255 placed into the bits of `mask`, as a TrueColor visual stores it.
unsigned long toMask(std::uint32_t channel, unsigned long mask) {
    // With no bit set, the search for the lowest one below would never end.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    int bits = 0;
    while ((mask >> (shift + bits)) & 1) ++bits;
    // For channel 255 and mask 0xF800 the shift is 11 and the bits are 5: 255 >> 3 is 31, and 31
    // << 11 gives 0xF800.
    const unsigned long value = bits >= 8 ? channel << (bits - 8) : channel >> (8 - bits);
    return (value << shift) & mask;
}

}  // namespace

void leavePlacementToWindowManager(SDL_Window* window) {
    const X11Handle x = x11Of(window);
    if (!x.display) return;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    long supplied = 0;
    // The existing hints are read and only two flags cleared, so size limits SDL has set survive.
    if (XGetWMNormalHints(x.display, x.window, hints, &supplied)) {
        hints->flags &= ~(USPosition | PPosition);
        XSetWMNormalHints(x.display, x.window, hints);
        XFlush(x.display);
    }
    XFree(hints);
}

void setServerBackground(SDL_Window* window, std::uint32_t color) {
    const X11Handle x = x11Of(window);
    if (!x.display) return;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x.display, x.window, &attributes) || !attributes.visual) return;
    const Visual* v = attributes.visual;
    // On masks of 8 bits each, 0x102030 stays 0x102030; at depth 32 the spare bits make it
    // 0xFF102030.
    unsigned long pixel = toMask((color >> 16) & 0xFF, v->red_mask) | toMask((color >> 8) & 0xFF, v->green_mask) |
                          toMask(color & 0xFF, v->blue_mask);
    // A visual with alpha keeps it in the bits no colour uses: opaque there, or a compositor shows through.
    if (attributes.depth == 32) pixel |= 0xFFFFFFFFul & ~(v->red_mask | v->green_mask | v->blue_mask);
    XSetWindowAttributes set;
    set.background_pixel = pixel;
    // The default gravity lets the server discard the contents at each resize.
    set.bit_gravity = NorthWestGravity;
    XChangeWindowAttributes(x.display, x.window, CWBackPixel | CWBitGravity, &set);
    XFlush(x.display);
}

void clearBeyond(SDL_Window* window, int width, int height) {
    const X11Handle x = x11Of(window);
    // Zero must be refused: clearing from 0 to the edge would wipe the whole window.
    if (!x.display || width <= 0 || height <= 0) return;
    // A width or height of 0 reaches the window's edge; past the edge the area is empty.
    XClearArea(x.display, x.window, width, 0, 0, 0, False);
    XClearArea(x.display, x.window, 0, height, 0, 0, False);
    XFlush(x.display);
}

std::vector<unsigned long> netWmIconData(const std::vector<Image>& icons) {
    std::vector<unsigned long> data;
    for (const Image& icon : icons) {
        if (icon.width <= 0 || icon.height <= 0) continue;
        data.push_back(static_cast<unsigned long>(icon.width));
        data.push_back(static_cast<unsigned long>(icon.height));
        const std::size_t n = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
        for (std::size_t i = 0; i < n; ++i) {
            // The bytes lie in the order R, G, B, A: 1, 2, 3, 255 becomes 0xFF010203. The image
            // must hold width * height * 4 of them.
            const std::uint8_t* p = &icon.rgba[i * 4];
            data.push_back(static_cast<unsigned long>(p[3]) << 24 | static_cast<unsigned long>(p[0]) << 16 |
                           static_cast<unsigned long>(p[1]) << 8 | p[2]);
        }
    }
    return data;
}

void setIconSizes(SDL_Window* window, const std::vector<Image>& icons) {
    const X11Handle x = x11Of(window);
    if (!x.display) return;
    const std::vector<unsigned long> data = netWmIconData(icons);
    // With no usable image the icon already set is left alone.
    if (data.empty()) return;
    // Format 32 is passed to Xlib as longs, whatever their width.
    const Atom property = XInternAtom(x.display, "_NET_WM_ICON", False);
    // The count is in elements, not bytes.
    XChangeProperty(x.display, x.window, property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    XFlush(x.display);
}

bool isLostWakeUp(int errorCode, int requestCode) { return errorCode == BadWindow && requestCode == X_SendEvent; }

void dropLostWakeUps() {
    const XErrorHandler before = XSetErrorHandler(dropLostWakeUp);
    // On a second call the handler found is our own; kept as the previous one, it would call
    // itself without end.
    if (before != dropLostWakeUp) handlerBefore = before;
}

}  // namespace brasa
