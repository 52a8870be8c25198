/*
 * Gives a control its look by inserting an instance of a named style as its first child, then
 * passes state changes on to that instance. Loading under a form, renaming the style of a styled
 * control and building a frame all lead to applyStyleLookup, which does nothing while an instance
 * is in place. The methods share styleRoot_, which childRemoved clears when the instance goes.
 * Focus and mouse-over changes walk the instance's tree through applyTriggers.
 */
#include "controls/style_drawn_control.h"

#include <cctype>
#include <stdexcept>

#include "controls/effect.h"
#include "controls/style_book.h"
#include "core/animation.h"
#include "core/form.h"

namespace brasa {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void applyTriggersTo(TTreeObject* obj, std::string_view name, bool value) {
    // Copies: starting or stopping an animation must not disturb the walk.
    for (TTreeObject* c : std::vector<TTreeObject*>(obj->children())) {
        if (auto* a = dynamic_cast<TAnimation*>(c)) {
            const TTrigger& t = a->parsedTrigger();
            // The animation for the old state writes its stop value before startTriggers runs, so
            // one that starts from the current value picks up that settled value, not one from
            // halfway.
            if (a->running() && t.watches(name) && !t.firedBy(name, value)) a->stopAtEnd();
        }
    }
    TAnimation::startTriggers(obj, name, value);
    for (TTreeObject* c : std::vector<TTreeObject*>(obj->children())) {
        if (auto* e = dynamic_cast<TEffect*>(c)) e->applyTrigger(name, value);
        else if (!dynamic_cast<TStyleDrawnControl*>(c)) applyTriggersTo(c, name, value);
    }
}

void applyNestedStyles(TTreeObject* obj) {
    for (TTreeObject* c : std::vector<TTreeObject*>(obj->children())) {
        // The walk ends at a styled control, whose own applyStyleLookup sees to the styles nested
        // in the instance it makes.
        if (auto* s = dynamic_cast<TStyleDrawnControl*>(c)) s->applyStyleLookup();
        else applyNestedStyles(c);
    }
}

// Depth first, the object itself included; with duplicate names the first one met wins.
TTreeObject* findByName(TTreeObject* obj, std::string_view name) {
    if (obj->name() == name) return obj;
    for (TTreeObject* c : obj->children())
        if (TTreeObject* f = findByName(c, name)) return f;
    return nullptr;
}

}  // namespace

void applyTriggers(TTreeObject* styleRoot, std::string_view name, bool value) {
    if (styleRoot) applyTriggersTo(styleRoot, name, value);
}

void TStyleDrawnControl::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "StyleLookup") setStyleLookup(value.asString());
    else TControl::setProperty(name, value, ctx);
}

void TStyleDrawnControl::loaded() {
    TControl::loaded();
    // Inside a style being instanced there is no form yet to look in: the control that takes the
    // instance applies the styles of its nested controls once the instance is in place.
    for (const TTreeObject* p = parent(); p; p = p->parent())
        if (dynamic_cast<const TForm*>(p)) {
            applyStyleLookup();
            return;
        }
}

void TStyleDrawnControl::setStyleLookup(std::string name) {
    if (name == styleLookup_) return;
    styleLookup_ = std::move(name);
    // Without an instance only the name is stored, and the look is built later, at loading or the
    // next frame.
    if (styleRoot_) {
        delete styleRoot_;  // childRemoved forgets it
        applyStyleLookup();
    }
}

std::string TStyleDrawnControl::effectiveStyleLookup() const {
    if (!styleLookup_.empty()) return styleLookup_;
    std::string n = className();
    // For TThumb the T goes, the rest is lowered, and the result is "thumbstyle".
    if (!n.empty() && n[0] == 'T') n.erase(0, 1);
    return lower(n) + "style";
}

void TStyleDrawnControl::applyStyleLookup() {
    if (styleRoot_) return;
    const std::string name = effectiveStyleLookup();
    TControl* root = instantiateStyle(*this, name);
    if (!root)
        throw std::runtime_error(std::string(className()) + "::applyStyleLookup(): no style \"" + name + "\" for \"" +
                                 this->name() + "\" in the form's style book or the built-in styles");
    root->setHitTest(false);  // the control answers for its whole area, not the parts of its look
    root->setVisible(true);
    root->setAlign(TAlignLayout::None);
    insertChild(root, 0);
    // Set before applyStyle, because findStyleResource searches from here and finds nothing while
    // it is null.
    styleRoot_ = root;
    root->setBounds(0, 0, width(), height());
    applyNestedStyles(root);
    applyStyle();
    // Focus or mouse-over gained before the instance existed reached a null root and was dropped,
    // so a state that is on is replayed here.
    if (isFocused()) applyTriggers(root, "IsFocused", true);
    if (isMouseOver()) applyTriggers(root, "IsMouseOver", true);
    realign();
}

TTreeObject* TStyleDrawnControl::findStyleResource(std::string_view name) const {
    return styleRoot_ ? findByName(styleRoot_, name) : nullptr;
}

void TStyleDrawnControl::realign() {
    // The style's root always fills the control, whatever size the style was drawn at.
    if (styleRoot_) styleRoot_->setBounds(0, 0, width(), height());
    TControl::realign();
}

void TStyleDrawnControl::updateFrame() {
    if (!styleRoot_) applyStyleLookup();
    TControl::updateFrame();
}

void TStyleDrawnControl::focusChanged() { applyTriggers(styleRoot_, "IsFocused", isFocused()); }

void TStyleDrawnControl::mouseOverChanged() { applyTriggers(styleRoot_, "IsMouseOver", isMouseOver()); }

void TStyleDrawnControl::childRemoved(TTreeObject* child) {
    if (child == styleRoot_) styleRoot_ = nullptr;
    TControl::childRemoved(child);
}

}  // namespace brasa
