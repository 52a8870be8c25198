/* Reads a top-level X11 window's pixels back as fast as the server gives them, for a while, and prints one line
 * per picture that differs from the one before:
 *
 *   <ms> <width>x<height> <kind> black=<pixels> band=<rows> bgrows=<rows> panel=<first row>-<last row>
 *
 * Without --resize, sampling starts the moment the window of that name becomes viewable (the first line is the
 * first sample after mapping). With --resize WxH it waits for the window to show a picture, resizes it, and
 * starts the moment the server reports the new size (ConfigureNotify); <ms> counts from there. Sampling ends
 * MILLISECONDS after the first sample that differs from the first one (the program's next picture), or 20 s
 * after it began when nothing changes. With --until-panel FIRST-LAST it ends MILLISECONDS after the first
 * picture whose panel (below) lies at those rows instead, however long a loaded machine takes to draw it (up to
 * the same 20 s).
 * kind is "background" when every pixel has the BACKGROUND colour, else "picture"; black counts pixels of
 * exactly 0x000000 and band is the longest vertical run of them (a black band left undrawn is many rows high,
 * the panel's outline one row); bgrows counts rows wholly of the background colour; panel is the lowest run of
 * rows whose pixel in COLUMN is a grey (red = green = blue, its black outline included), not all black, which
 * is where the wind bar's panel lies (or "none"). With --dir, each printed picture is written there as NNN.ppm.
 * Usage: x11-pictures NAME BACKGROUND COLUMN MILLISECONDS [--resize WxH] [--until-panel FIRST-LAST] [--dir DIR]
 *        (BACKGROUND as 0xRRGGBB)
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double nowMs(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec * 1e-6;
}

static int named(Display* d, Window w, const char* name) {
    char* text = NULL;
    int same = 0;
    if (XFetchName(d, w, &text) && text) {
        same = strcmp(text, name) == 0;
        XFree(text);
    }
    return same;
}

/* The window of that name among the root's children and grandchildren (a window manager reparents its
 * clients into frames one level down). */
static Window findNamed(Display* d, const char* name) {
    Window root = DefaultRootWindow(d), parent, *top = NULL, found = 0;
    unsigned n = 0;
    if (!XQueryTree(d, root, &root, &parent, &top, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        if (named(d, top[i], name)) {
            found = top[i];
            break;
        }
        Window* inner = NULL;
        unsigned m = 0;
        Window r2, p2;
        if (XQueryTree(d, top[i], &r2, &p2, &inner, &m)) {
            for (unsigned j = 0; j < m && !found; ++j)
                if (named(d, inner[j], name)) found = inner[j];
            if (inner) XFree(inner);
        }
    }
    if (top) XFree(top);
    return found;
}

static int ignoreErrors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

static void writePpm(const char* dir, int index, XImage* img) {
    char path[4096];
    snprintf(path, sizeof path, "%s/%03d.ppm", dir, index);
    FILE* f = fopen(path, "wb");
    if (!f) return;
    fprintf(f, "P6\n%d %d\n255\n", img->width, img->height);
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            const unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
            fwrite(rgb, 1, 3, f);
        }
    fclose(f);
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: x11-pictures NAME BACKGROUND COLUMN MILLISECONDS [--resize WxH] "
                        "[--until-panel FIRST-LAST] [--dir DIR]\n");
        return 2;
    }
    const char* name = argv[1];
    const unsigned long background = strtoul(argv[2], NULL, 0) & 0xFFFFFF;
    const int column = atoi(argv[3]);
    const double span = atof(argv[4]);
    const char* dir = NULL;
    int resizeW = 0, resizeH = 0;
    int untilFirst = -1, untilLast = -1;
    for (int i = 5; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--dir") == 0) dir = argv[i + 1];
        else if (strcmp(argv[i], "--resize") == 0 && sscanf(argv[i + 1], "%dx%d", &resizeW, &resizeH) == 2) continue;
        else if (strcmp(argv[i], "--until-panel") == 0 && sscanf(argv[i + 1], "%d-%d", &untilFirst, &untilLast) == 2)
            continue;
        else {
            fprintf(stderr, "x11-pictures: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "x11-pictures: cannot open the display\n");
        return 1;
    }
    /* The window may go away between two requests; that ends nothing here. */
    XSetErrorHandler(ignoreErrors);

    const double deadline = nowMs() + 20000;
    Window w = 0;
    XWindowAttributes a;
    for (;;) {
        if (!w) w = findNamed(d, name);
        if (w && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) break;
        if (nowMs() > deadline) {
            fprintf(stderr, "x11-pictures: no viewable window named %s within 20 s\n", name);
            return 1;
        }
        struct timespec pause = {0, 500000};
        nanosleep(&pause, NULL);
    }
    if (resizeW > 0) {
        /* Once the program draws, resize and start at the server's report of the new size. */
        for (;;) {
            XImage* img = XGetImage(d, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
            int drawn = 0;
            for (int y = 0; img && y < img->height && !drawn; y += 7)
                drawn = (XGetPixel(img, img->width / 2, y) & 0xFFFFFF) != background;
            if (img) XDestroyImage(img);
            if (drawn) break;
            if (nowMs() > deadline) {
                fprintf(stderr, "x11-pictures: nothing drawn in %s within 20 s\n", name);
                return 1;
            }
        }
        XSelectInput(d, w, StructureNotifyMask);
        XResizeWindow(d, w, (unsigned)resizeW, (unsigned)resizeH);
        XFlush(d);
        const double configured = nowMs() + 10000;
        for (int done = 0; !done;) {
            if (nowMs() > configured) {
                fprintf(stderr, "x11-pictures: %s was not resized to %dx%d within 10 s\n", name, resizeW, resizeH);
                return 1;
            }
            if (!XPending(d)) {
                struct timespec pause = {0, 200000};
                nanosleep(&pause, NULL);
                continue;
            }
            XEvent e;
            XNextEvent(d, &e);
            done = e.type == ConfigureNotify && e.xconfigure.window == w && e.xconfigure.width == resizeW &&
                   e.xconfigure.height == resizeH;
        }
    }
    const double start = nowMs();

    uint64_t lastHash = 0;
    int printed = 0;
    double end = start + 20000;
    int ending = 0;
    while (nowMs() < end) {
        XGetWindowAttributes(d, w, &a);
        XImage* img = XGetImage(d, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
        const double t = nowMs() - start;
        if (!img) continue;
        uint64_t hash = 1469598103934665603ull ^ (uint64_t)img->width << 32 ^ (uint64_t)img->height;
        long black = 0, other = 0;
        int bgrows = 0;
        for (int y = 0; y < img->height; ++y) {
            long rowOther = 0;
            for (int x = 0; x < img->width; ++x) {
                const unsigned long p = XGetPixel(img, x, y) & 0xFFFFFF;
                hash = (hash ^ p) * 1099511628211ull;
                black += p == 0;
                rowOther += p != background;
            }
            other += rowOther;
            bgrows += rowOther == 0;
        }
        if (hash != lastHash || printed == 0) {
            /* The panel: the lowest run of grey rows (its black outline included) that is not all black. */
            int first = -1, last = -1, lit = 0;
            for (int y = img->height - 1; y >= -1 && column < img->width; --y) {
                const unsigned long p = y >= 0 ? XGetPixel(img, column, y) & 0xFFFFFF : 1;
                const int grey = (p >> 16) == ((p >> 8) & 0xFF) && ((p >> 8) & 0xFF) == (p & 0xFF);
                if (grey) {
                    if (last < 0) last = y;
                    first = y;
                    lit |= p != 0;
                } else if (last >= 0) {
                    if (lit) break;
                    first = last = -1;
                }
            }
            if (!lit) first = last = -1;
            /* A black band shows as a vertical run of black pixels; the outline and the odd dark texel do not. */
            int band = 0;
            for (int x = 0; x < img->width; ++x)
                for (int y = 0, run = 0; y < img->height; ++y) {
                    run = (XGetPixel(img, x, y) & 0xFFFFFF) == 0 ? run + 1 : 0;
                    if (run > band) band = run;
                }
            char rows[32] = "none";
            if (first >= 0) snprintf(rows, sizeof rows, "%d-%d", first, last);
            printf("%.0f %dx%d %s black=%ld band=%d bgrows=%d panel=%s\n", t, img->width, img->height,
                   other ? "picture" : "background", black, band, bgrows, rows);
            fflush(stdout);
            if (dir) writePpm(dir, printed, img);
            const int awaited = untilFirst < 0 ? printed == 1 : first == untilFirst && last == untilLast;
            if (awaited && !ending) {
                end = nowMs() + span;
                ending = 1;
            }
            ++printed;
            lastHash = hash;
        }
        XDestroyImage(img);
    }
    XCloseDisplay(d);
    return 0;
}
