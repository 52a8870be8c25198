/*
 * Creates a window's OpenGL context and keeps it only if it is desktop core profile 3.3 or later;
 * otherwise it throws with the reason.
 */
#include "platform/sdl_gl_context.h"

#include <epoxy/gl.h>

#include <stdexcept>

namespace brasa {

std::string sdlError() {
    const char* e = SDL_GetError();
    return e && *e ? e : "no detail from SDL";
}

SDL_GLContext createCoreContext(SDL_Window* window, const std::string& failure) {
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) throw std::runtime_error(failure + ": " + sdlError());
    GLint profile = 0;
    // The profile mask exists from OpenGL 3.2 on; below that, the version check alone refuses.
    if (epoxy_gl_version() >= 32) glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33 || !(profile & GL_CONTEXT_CORE_PROFILE_BIT)) {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // Copied while the context that owns the text still exists.
        const std::string found = version ? version : "an unknown version";
        SDL_GL_DeleteContext(context);
        throw std::runtime_error(failure + ": the driver gave " + found);
    }
    return context;
}

}  // namespace brasa
