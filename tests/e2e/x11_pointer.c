/* Says whether the pointer shows anything where it stands: "shown" when its cursor image has a pixel that is not
 * wholly transparent, "hidden" when none has (the blank cursor a program sets to hide it). The cursor is read
 * from the server (XFixes), as it is drawn. Usage: x11-pointer */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(void) {
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "x11-pointer: cannot open the display\n");
        return 1;
    }
    int event = 0, error = 0;
    if (!XFixesQueryExtension(d, &event, &error)) {
        fprintf(stderr, "x11-pointer: the server has no XFixes\n");
        return 1;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(d);
    if (!image) {
        fprintf(stderr, "x11-pointer: no cursor image\n");
        return 1;
    }
    int visible = 0;
    for (long i = 0; i < (long)image->width * image->height; ++i)
        if ((image->pixels[i] >> 24) & 0xff) visible = 1;
    printf("%s\n", visible ? "shown" : "hidden");
    XFree(image);
    XCloseDisplay(d);
    return 0;
}
