#pragma once
// TForm: a top-level window built from its stored description, the root of its controls.

#include <memory>
#include <string>

#include "core/control.h"
#include "core/window_system.h"

namespace brasa {

class TApplication;
class AnimationClock;

// Looks a style up by name and builds a fresh instance of it; the style book implements it.
class StyleProvider {
public:
    virtual ~StyleProvider() = default;
    // A new object tree for the style, or null when this provider has no style of that name.
    virtual TTreeObject* createStyle(const std::string& name) = 0;
};

class TForm : public TControl {
public:
    // Creates the hidden native window (640 x 480 until the description says otherwise).
    explicit TForm(TApplication* owner);
    ~TForm() override;

    const char* className() const override { return "TForm"; }
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;
    void loaded() override;

    // Reads the description into this form; names it, fills its fields and builds its tree.
    void loadDescription(std::string_view text, std::string_view what);

    const std::string& caption() const { return caption_; }
    TApplication* application() const { return application_; }
    NativeWindow* window() const { return window_.get(); }
    TTreeObject* background() const { return background_; }
    StyleProvider* styleBook() const { return styleBook_.get(); }
    // The colour the window shows where nothing else is drawn: the background style's fill.
    TAlphaColor backgroundColor() const;

    void show();
    // The client area changed size (logical pixels): the tree lays itself out again.
    void clientResized(int width, int height);

    // Repaint requests (repaint(), repaintRequested()) are coalesced until the loop paints through the
    // application's frame driver; a paint serves every request made before it ends, clearing the request as it
    // ends.
    // The update phase of a frame: the visible controls' per-frame work (a 3D viewport's render events, the look
    // of a styled control made in code), each before its children, in child order.
    void updateFrame() override;

    AnimationClock* animationClock() const override;
    TimerHost* timerHost() const override;

protected:
    // Called as each component of the description is created: fill the field of that name.
    virtual void bindField(TComponent*) {}
    // A handler named in the description (e.g. an OnRender), or an empty function.
    virtual std::function<void(TTreeObject*, void*)> findMethod(const std::string&) { return {}; }

private:
    TApplication* application_;
    std::unique_ptr<NativeWindow> window_;
    std::string caption_;
    // The client size is the form's bounds; a size the description gave waits here for the window until the
    // form has loaded.
    bool clientSizeChanged_ = false;
    ComponentLink<StyleProvider> styleBook_;
    std::string styleLookup_ = "backgroundstyle";
    TTreeObject* background_ = nullptr;
};

}  // namespace brasa
