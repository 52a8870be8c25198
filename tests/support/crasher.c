/* What a crash looks like to a test: prints a line, starts a second thread, then aborts on the first after
 * 300 ms. Used to check that the tests' watcher fails at once with the output and every thread's backtrace.
 * With the argument "window" it shows a window named "crasher" instead and waits for events until the test
 * kills it, so that it can die while the test is busy with its window (a screenshot, an xdotool wait). */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void* waitForever(void* unused) {
    (void)unused;
    for (;;) pause();
    return NULL;
}

static int showWindowUntilKilled(void) {
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fputs("crasher: cannot open the display\n", stderr);
        return 2;
    }
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 150, 0, 0,
                                        WhitePixel(display, DefaultScreen(display)));
    XStoreName(display, window, "crasher");
    XMapWindow(display, window);
    XFlush(display);
    puts("crasher: window shown");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

int main(int argc, char** argv) {
    pthread_t thread;
    if (pthread_create(&thread, NULL, waitForever, NULL) != 0) return 2;
    if (argc > 1 && strcmp(argv[1], "window") == 0) return showWindowUntilKilled();
    puts("crasher: about to abort");
    fflush(stdout);
    usleep(300000);
    abort();
}
