#pragma once
// OffscreenScene: the program's own form, scene and bar, drawn with no window on screen, frame after frame
// on a virtual clock, so that the same options always give the same pictures.

#include <memory>

#include "app/clocked_form.h"
#include "tools/render/options.h"
#include "tools/render/png_encoder.h"

namespace brasa::render {

class OffscreenScene {
public:
    // Starts SDL (on its offscreen driver unless SDL_VIDEODRIVER already names one), creates the main
    // form at the options' size, scale and wind, and turns the scene to the starting angle.
    explicit OffscreenScene(const RenderOptions& options);
    ~OffscreenScene() = default;
    OffscreenScene(const OffscreenScene&) = delete;
    OffscreenScene& operator=(const OffscreenScene&) = delete;

    // Moves the clock on by one frame, lets the animations run as the message loop would, draws the frame
    // and reads it back: the window's device pixels. Frames that are not kept skip the read-back, which
    // waits for the drawing to finish.
    RgbPicture drawNextFrame(bool readBack = true);
    // Draws the frame last drawn once more, nothing moved, its 3D picture at `pictureScale` of its pixels
    // (GlRenderer::setPictureScale(): 1 draws it whole, as every frame above), and reads it back.
    RgbPicture drawAgain(double pictureScale);
    // Frames drawn so far.
    int framesDrawn() const { return framesDrawn_; }
    TfPrincipale& form() { return form_.form(); }

private:
    RgbPicture readBack();

    double startSeconds_ = 0;
    double fps_;
    int framesDrawn_ = 0;
    ClockedForm form_;
};

// The seconds the scene takes to turn by `degrees`, taken modulo a whole turn (the turn loops).
double secondsToTurn(double degrees);

}  // namespace brasa::render
