/* Makes a plain top-level X11 window of the given size, as a screensaver daemon makes one for a display mode,
 * prints its id (0x...) on stdout and keeps it until it is killed.
 * Usage: x11-target WIDTH HEIGHT */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: x11-target WIDTH HEIGHT\n");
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
    a.background_pixel = BlackPixel(d, DefaultScreen(d));
    a.override_redirect = True; /* placed at 0,0 as asked, whatever window manager runs */
    Window win = XCreateWindow(d, DefaultRootWindow(d), 0, 0, (unsigned)w, (unsigned)h, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &a);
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
