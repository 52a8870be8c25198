#pragma once
// FormHost: the run-time around the main form, the same for every program that shows it (the program, the
// screensaver, the benchmark, the tools that draw at their own pace): the form's images decoded ahead, the
// window system, the clock, the random source, the painter and the input handler; then the form built from
// its embedded description, and the message loop. Each program adds only what is its own, between making the
// host and building the form, or between building the form and running it.
//
// The images decoded ahead serve the form's loading only. Once the form is built its materials hold them,
// and the preloader, which keeps its own reference to each, goes: kept, it would hold a second copy of every
// image for as long as the program runs. Images asked for later are decoded on the spot.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/clock.h"
#include "core/random_source.h"
#include "platform/system_clock.h"

namespace brasa {

class FormInput;
class FramePainter;
class ImagePreloader;
class SdlWindowSystem;
class TApplication;
class TfPrincipale;
class WindowSystem;

class FormHost {
public:
    // What differs between the programs that host the form.
    struct Settings {
        // Seeds the form's random source; unset, the high-resolution clock at start-up seeds it.
        std::optional<std::uint64_t> seed;
        // Device pixels a logical pixel; 0 reads the desktop's.
        float scale = 0;
        // The form's clock when the caller sets its pace (it must outlive the host); null: the system clock.
        Clock* clock = nullptr;
        // The form's random source when the caller scripts what it draws (it must outlive the host); null: the
        // host's own, seeded as `seed` says.
        Random* random = nullptr;
        // The window system the form's windows come from when the caller brings one with no display (it must
        // outlive the host): SDL is not started, and sdlWindows() is not to be called. Null: SDL's.
        WindowSystem* windows = nullptr;
        // The form's window is on the user's display: with none to open, SDL's quiet fall-back to a headless
        // driver is refused (unless SDL_VIDEODRIVER asks for one by name), and windows carry the program's icon.
        bool onDisplay = false;
        // Pointer, key and focus events reach the form's controls.
        bool input = false;
        // Makes the window system the form's windows come from, over SDL's (a window someone else made).
        // Null: SDL's own windows.
        std::function<std::unique_ptr<WindowSystem>(SdlWindowSystem&)> windowSystem;
        // Makes the painter, given the form's clock. Null: the program's own (GlFramePainter).
        std::function<std::unique_ptr<FramePainter>(Clock&)> painter;
        // The reference the form is created into (the program's fPrincipale): set once the form is built, left
        // null if building it fails. Null: the host's own.
        TfPrincipale** formReference = nullptr;
    };

    // Starts decoding the form's images, then starts SDL and makes the application around it. Throws what the
    // window system throws, and std::runtime_error "cannot open a display: ..." (see Settings::onDisplay).
    explicit FormHost(const Settings& settings);
    ~FormHost();
    FormHost(const FormHost&) = delete;
    FormHost& operator=(const FormHost&) = delete;

    // Builds the main form from its embedded description, its window hidden, then lets go of the images decoded
    // ahead. Throws what the form's loading throws. Once only.
    TfPrincipale& createForm();
    // Builds the form unless that is done, shows it and runs the message loop until the application is
    // terminated or the form closed. `onFirstFrame`, when given, runs once the first frame is presented (see
    // below).
    void run(std::function<void()> onFirstFrame = {});
    // Whoever drives the frames (the loop of run(), or a caller's own), once the first frame is presented and its
    // paint has ended, large blocks go back to the system as they are freed (keepLargeBlocksOffTheHeap), then
    // the program's own start-up work runs, set here or given to run().
    void setOnFirstFrame(std::function<void()> work) { onFirstFrame_ = std::move(work); }

    TApplication& application() { return *app_; }
    // The window system the form's windows come from.
    WindowSystem& windows() { return *windows_; }
    // SDL's, under it.
    SdlWindowSystem& sdlWindows() { return *sdl_; }
    const SdlWindowSystem& sdlWindows() const { return *sdl_; }
    Clock& clock() { return *clock_; }
    FramePainter& painter() { return *painter_; }
    // The controls' input routing, when Settings::input asked for it; null otherwise.
    FormInput* input() { return input_.get(); }
    // The form built by createForm(); null before.
    TfPrincipale* form() const { return form_; }
    // Whether the images decoded ahead are still held: until the form is built.
    bool holdsImagesDecodedAhead() const { return preloader_ != nullptr; }

private:
    std::unique_ptr<ImagePreloader> preloader_;
    std::unique_ptr<UniformRandom> ownRandom_;
    Random* random_ = nullptr;
    std::unique_ptr<SdlWindowSystem> sdl_;
    // Made over SDL's; goes after the application and its windows, before SDL.
    std::unique_ptr<WindowSystem> ownWindows_;
    WindowSystem* windows_ = nullptr;
    std::optional<SystemClock> systemClock_;
    Clock* clock_ = nullptr;
    // Declared before the application so that it outlives it: the form's window, as the application frees the
    // form, closes through it, and it lets its GL objects go while that window and its context still exist.
    std::unique_ptr<FramePainter> painter_;
    std::unique_ptr<TApplication> app_;
    // Declared after the application so that it goes first.
    std::unique_ptr<FormInput> input_;
    // The form built, kept here too: two hosts without a reference of their own may live in one process (tests).
    TfPrincipale* form_ = nullptr;
    TfPrincipale* ownReference_ = nullptr;
    TfPrincipale** formReference_ = &ownReference_;
    std::function<void()> onFirstFrame_;
};

}  // namespace brasa
