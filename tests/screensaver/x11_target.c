/* Makes a plain top-level X11 window of the given size, as a screensaver daemon makes one for a display mode,
 * prints its id (0x...) on stdout and keeps it until it is killed. With DEPTH 32 the window has a 32-bit
 * visual with alpha, as the daemon picks when it knows no GL visual.
 * Usage: x11-target WIDTH HEIGHT [DEPTH] */
#include <X11/Xutil.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: x11-target WIDTH HEIGHT [DEPTH]\n");
        return 2;
    }
    const int w = atoi(argv[1]), h = atoi(argv[2]);
    if (w < 1 || h < 1) {
        fprintf(stderr, "x11-target: sizes must be above 0\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "x11-target: cannot open the display\n");
        return 1;
    }
    XSetWindowAttributes a = {0};
    a.override_redirect = True; /* placed at 0,0 as asked, whatever window manager runs */
    int depth = DefaultDepth(d, DefaultScreen(d));
    Visual* visual = DefaultVisual(d, DefaultScreen(d));
    unsigned long mask = CWBackPixel | CWBorderPixel | CWOverrideRedirect;
    if (argc == 4 && atoi(argv[3]) != depth) {
        XVisualInfo vi;
        if (!XMatchVisualInfo(d, DefaultScreen(d), atoi(argv[3]), TrueColor, &vi)) {
            fprintf(stderr, "x11-target: no TrueColor visual of depth %s\n", argv[3]);
            return 1;
        }
        depth = vi.depth;
        visual = vi.visual;
        a.colormap = XCreateColormap(d, DefaultRootWindow(d), visual, AllocNone);
        mask |= CWColormap;
    }
    a.background_pixel = 0; /* black, opaque or not */
    a.border_pixel = 0;
    Window win = XCreateWindow(d, DefaultRootWindow(d), 0, 0, (unsigned)w, (unsigned)h, 0, depth, InputOutput,
                               visual, mask, &a);
    XStoreName(d, win, "x11-target");
    XSelectInput(d, win, StructureNotifyMask);
    XMapWindow(d, win);
    for (;;) { /* until it is on the screen */
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapNotify) break;
    }
    printf("0x%lx\n", win);
    fflush(stdout);
    for (;;) { /* serve the connection until killed; the server then destroys the window */
        XEvent e;
        XNextEvent(d, &e);
    }
}
