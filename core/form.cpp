#include "core/form.h"

#include <limits>

#include "core/application.h"
#include "core/description_reader.h"

namespace brasa {

namespace {
constexpr int kDefaultWidth = 640, kDefaultHeight = 480;

// The window's size in whole logical pixels: a Width past what an int holds asks for the largest.
int wholePixels(float logical) { return clampedPixel(logical, 0, std::numeric_limits<int>::max()); }
}  // namespace

TForm::TForm(TApplication* owner) : application_(owner) {
    if (owner) owner->insertComponent(this);
    setBounds(0, 0, kDefaultWidth, kDefaultHeight);
    // The window exists, hidden, before the description is read, as the system placed it.
    if (owner) window_ = owner->openWindow(kDefaultWidth, kDefaultHeight);
}

TForm::~TForm() {
    // The window goes first; the tree follows (children last first, then owned components).
    if (application_ && window_) application_->closeWindow(std::move(window_));
    window_.reset();
    background_ = nullptr;
}

void TForm::loadDescription(std::string_view text, std::string_view what) {
    if (!application_) throw std::logic_error("TForm::loadDescription(): the form has no application");
    DescriptionReader reader(
        application_->classes(), [this](const std::string& name) { return application_->asset(name); },
        [this](const std::string& name) { return findMethod(name); }, [this](TComponent* c) { bindField(c); });
    if (application_->images) reader.setImageSource(application_->images, application_->decodeImage);
    reader.readInto(*this, text, what);
}

void TForm::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "Caption") caption_ = value.asString();
    else if (name == "ClientWidth" || name == "ClientHeight") {
        const int v = value.asInt();
        if (v < 0) throw DescriptionError("expected a size of 0 or more, found " + value.describe());
        // The window takes the size once loading ends, in one step: a width applied alone would reach the
        // loop later as a resize to a size the window never keeps.
        clientSizeChanged_ = true;
        if (name == "ClientWidth") setBounds(0, 0, static_cast<float>(v), height());
        else setBounds(0, 0, width(), static_cast<float>(v));
    } else if (name == "Left" || name == "Top") {
        (void)value.asInt();  // recorded only: the system places a new window
    } else if (name == "StyleBook") {
        ctx.resolveLater(value.asIdent(), [this](TComponent* c) {
            auto* book = dynamic_cast<StyleProvider*>(c);
            if (!book) throw DescriptionError(std::string("\"") + c->name() + "\" is not a style book");
            styleBook_ = book;
        });
    } else if (name == "StyleLookup") styleLookup_ = value.asString();
    else if (name == "Position") {
        if (value.asIdent() != "DefaultPosOnly") throw DescriptionError("only DefaultPosOnly placement is supported");
    } else if (name == "FormFactor.Width" || name == "FormFactor.Height" || name == "DesignerMasterStyle") {
        (void)value.asInt();
    } else if (name == "FormFactor.Devices") {
        if (value.kind != PropertyValue::Kind::List) throw DescriptionError("expected a list of devices");
    } else TControl::setProperty(name, value, ctx);
}

void TForm::loaded() {
    if (clientSizeChanged_ && window_) window_->setClientSize(wholePixels(width()), wholePixels(height()));
    clientSizeChanged_ = false;
    if (styleBook_.get()) {
        background_ = styleBook_->createStyle(styleLookup_);
        if (background_) {
            insertChild(background_, 0);  // behind everything else
            if (auto* c = dynamic_cast<TControl*>(background_)) {
                c->setVisible(true);
                c->setHitTest(false);
                c->setAlign(TAlignLayout::Contents);
            }
        }
    }
    realign();
}

TAlphaColor TForm::backgroundColor() const {
    TAlphaColor c = 0;
    if (background_ && background_->getColorProperty("Fill.Color", c)) return c;
    return 0x00000000;
}

void TForm::show() {
    if (window_) {
        window_->setTitle(caption_);
        window_->setBackgroundColor(backgroundColor());
        window_->show();
    }
    repaint();
}

void TForm::clientResized(int width, int height) {
    // The same size again (a resize already served as it happened) changes nothing.
    if (static_cast<float>(width) == this->width() && static_cast<float>(height) == this->height()) return;
    setBounds(0, 0, static_cast<float>(width), static_cast<float>(height));
    repaint();
}

namespace {

// Each visible control before its children, in child order; a hidden control's subtree is left alone, as the
// build leaves it out. The children are read after the control's own update, which may add one (a style).
void updateVisible(TTreeObject& parent) {
    for (TTreeObject* c : std::vector<TTreeObject*>(parent.children())) {
        auto* control = dynamic_cast<TControl*>(c);
        if (!control || !control->visible()) continue;
        control->updateFrame();
        updateVisible(*control);
    }
}

}  // namespace

void TForm::updateFrame() {
    updateVisible(*this);
}

AnimationClock* TForm::animationClock() const { return application_ ? &application_->animationClock() : nullptr; }

TimerHost* TForm::timerHost() const { return application_; }

}  // namespace brasa
