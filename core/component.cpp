/*
 * Keeps two separate structures over the same objects, the owner's list and the parent's list, and
 * unlinks a dying object from both. The deletion loops count on that: each deleted object takes
 * itself off the list being emptied, which ends the loop. Clock and timer lookups and repaint
 * requests climb the parent chain.
 */
#include "core/component.h"

#include <algorithm>

namespace brasa {

TComponent::~TComponent() {
    announceDestruction();
    // Owned components go last first; each one takes itself out of our list as it goes.
    while (!components_.empty()) delete components_.back();
    if (owner_) owner_->removeComponent(this);
}

void TComponent::announceDestruction() {
    // One at a time: a holder told may let go of other links to this component as it hears.
    while (!links_.empty()) {
        // Taken off the list and cleared before its callback runs, so the callback sees a null
        // link and may attach it elsewhere; attach() then finds no old component to unregister
        // from.
        ComponentLinkBase* link = links_.back();
        links_.pop_back();
        link->component_ = nullptr;
        link->object_ = nullptr;
        if (link->onDestroyed_) link->onDestroyed_();
    }
}

// A link stands in its component's list as long as component_ is set, which is why the result of
// find() needs no check for a miss.
void ComponentLinkBase::attach(void* object, TComponent* component) {
    if (component_) {
        auto& list = component_->links_;
        list.erase(std::find(list.begin(), list.end(), this));
    }
    object_ = object;
    component_ = component;
    if (component_) component_->links_.push_back(this);
}

void TComponent::insertComponent(TComponent* c) {
    if (c->owner_ == this) return;
    if (c->owner_) c->owner_->removeComponent(c);
    c->owner_ = this;
    components_.push_back(c);
}

void TComponent::removeComponent(TComponent* c) {
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it == components_.end()) return;
    components_.erase(it);
    c->owner_ = nullptr;
}

TComponent* TComponent::findComponent(std::string_view n) const {
    for (TComponent* c : components_)
        if (c->name() == n) return c;
    return nullptr;
}

void TComponent::setProperty(const std::string& name, const PropertyValue& value, LoadContext&) {
    if (name == "Name") {
        setName(value.asIdent());
        return;
    }
    throw DescriptionError("unknown property \"" + name + "\"");
}

TTreeObject::~TTreeObject() {
    // Whoever points here lets go before the children start going.
    announceDestruction();
    // Children first, the last child first, before the owner frees what it owns.
    while (!children_.empty()) delete children_.back();
    setParent(nullptr);
}

// childRemoved() runs once the child is out of the list and childAdded() once it is in, so a
// parent that lays out from either hook sees the final list.
void TTreeObject::setParent(TTreeObject* p) {
    if (p == parent_) return;
    if (parent_) {
        TTreeObject* old = parent_;
        auto& list = old->children_;
        list.erase(std::find(list.begin(), list.end(), this));
        parent_ = nullptr;
        old->childRemoved(this);
    }
    if (p) {
        parent_ = p;
        p->children_.push_back(this);
        p->childAdded(this);
    }
}

// Detaching comes first, so index counts the list without the child: with A, B, C, moving A to 2
// gives B, C, A, and 9 clamps to the same place.
void TTreeObject::insertChild(TTreeObject* child, size_t index) {
    child->setParent(nullptr);
    child->parent_ = this;
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())), child);
    childAdded(child);
}

bool TTreeObject::getFloatProperty(std::string_view, float&) const { return false; }
bool TTreeObject::setFloatProperty(std::string_view, float) { return false; }
bool TTreeObject::getColorProperty(std::string_view, TAlphaColor&) const { return false; }
bool TTreeObject::setColorProperty(std::string_view, TAlphaColor) { return false; }

AnimationClock* TTreeObject::animationClock() const { return parent_ ? parent_->animationClock() : nullptr; }

TimerHost* TTreeObject::timerHost() const { return parent_ ? parent_->timerHost() : nullptr; }

void TTreeObject::repaint() {
    if (parent_) parent_->repaint();
}

}  // namespace brasa
