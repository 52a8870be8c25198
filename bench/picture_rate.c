/* brasa-picture-rate: how many different pictures a window (the root by default) shows a second, read from
 * outside the program as a user's screen shows them: a small square at the window's centre is read back every
 * millisecond for SECONDS, and every read that differs from the one before counts as a new picture. Where each
 * frame changes that square (the fire and the turning scene at the centre), that is the frames presented a
 * second, up to the reads a second, printed beside it so a reader sees the bound. The reads cost the X server
 * and this process a little processor time of their own.
 * Usage: brasa-picture-rate SECONDS [WINDOW-ID]
 * Prints: <pictures a second> <reads a second> */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double nowSeconds(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || atof(argv[1]) <= 0) {
        fprintf(stderr, "usage: brasa-picture-rate SECONDS [WINDOW-ID]\n");
        return 2;
    }
    const double seconds = atof(argv[1]);
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "brasa-picture-rate: cannot open the display\n");
        return 1;
    }
    const Window w = argc == 3 ? (Window)strtoul(argv[2], NULL, 0) : DefaultRootWindow(d);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) {
        fprintf(stderr, "brasa-picture-rate: no window %s\n", argv[2]);
        return 1;
    }
    enum { kSide = 48 };
    const int x = a.width / 2 - kSide / 2, y = a.height / 2 - kSide / 2;
    unsigned char last[kSide * kSide * 4];
    int have = 0;
    long reads = 0, pictures = 0;
    const double start = nowSeconds();
    const struct timespec pause = {0, 1000000};
    while (nowSeconds() - start < seconds) {
        XImage* image = XGetImage(d, w, x, y, kSide, kSide, AllPlanes, ZPixmap);
        if (!image) {
            fprintf(stderr, "brasa-picture-rate: the window cannot be read\n");
            return 1;
        }
        ++reads;
        unsigned char now[kSide * kSide * 4];
        for (int row = 0; row < kSide; ++row)
            for (int col = 0; col < kSide; ++col) {
                const unsigned long p = XGetPixel(image, col, row);
                memcpy(now + (row * kSide + col) * 4, &p, 4);
            }
        XDestroyImage(image);
        if (have && memcmp(now, last, sizeof now) != 0) ++pictures;
        memcpy(last, now, sizeof now);
        have = 1;
        nanosleep(&pause, NULL);
    }
    const double span = nowSeconds() - start;
    printf("%.1f %.1f\n", (double)pictures / span, (double)reads / span);
    XCloseDisplay(d);
    return 0;
}
