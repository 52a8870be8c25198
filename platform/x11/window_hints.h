#pragma once
// What an SDL window on X11 needs beyond what SDL sets: placement left to the window manager, a background
// the server paints before the program has drawn, and an icon in every size. Each call does nothing on
// another video driver.

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace brasa {

struct Image;

// Takes the position out of the window's size hints. SDL always marks its window as placed by the user, at
// the centre of the screen; without the mark a window manager places the window as any other new one.
void leavePlacementToWindowManager(SDL_Window* window);

// The colour (0xAARRGGBB, alpha ignored) the X server fills the window with where the program has not drawn
// yet: when it is first mapped and where it grows. The picture kept across a resize stays at the top-left.
void setServerBackground(SDL_Window* window, std::uint32_t color);

// Fills what lies right of `width` and below `height` with the server background; nothing when the window is
// no larger.
void clearBeyond(SDL_Window* window, int width, int height);

// Sets _NET_WM_ICON to every image given, in that order (SDL sets one).
void setIconSizes(SDL_Window* window, const std::vector<Image>& icons);

// SDL wakes its waiting loop from other threads (its timer's, our own) with a client message to the loop's window,
// sent on a connection of its own. When the window has just been closed the message fails with BadWindow, and
// Xlib's default handler would end the program with status 1 as its window closes. Nobody waits on such a
// message any more: these errors are dropped, every other one goes to the handler in place before. Call once SDL
// has opened its X connection; SDL's own short-lived handlers put this one back when they are done.
void dropLostWakeUps();
// Whether an X error is such a lost wake-up: a client message sent to a window that no longer exists.
bool isLostWakeUp(int errorCode, int requestCode);

// The _NET_WM_ICON data for these images: for each, width, height, then its pixels row by row as 0xAARRGGBB.
std::vector<unsigned long> netWmIconData(const std::vector<Image>& icons);

}  // namespace brasa
