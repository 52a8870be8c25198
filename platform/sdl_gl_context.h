#pragma once
// What both SDL window systems (their own windows, and a window another program made) ask of SDL alike: its
// last error as a message, and the OpenGL context every renderer of ours draws with.

#include <SDL2/SDL.h>

#include <string>

namespace brasa {

// SDL's last error, or a note that it gave none, for the end of a message.
std::string sdlError();

// An OpenGL 3.3 core context for `window`, current on this thread. Drivers may hand out an older or a
// compatibility context rather than fail; that one is deleted and refused. Throws std::runtime_error
// "FAILURE: WHY" (WHY SDL's error, or the version the driver gave); the window is left to the caller.
SDL_GLContext createCoreContext(SDL_Window* window, const std::string& failure);

}  // namespace brasa
