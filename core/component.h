#pragma once
// The component tree: ownership (who frees whom) and the parent/children tree (who draws and lays out whom).

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/object_id.h"
#include "core/property_value.h"

namespace brasa {

class TComponent;
class TTreeObject;
class ComponentLinkBase;
class AnimationClock;
class TimerHost;
struct Image;

// What a component may ask of the reader while its stored properties are applied.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Calls `bind` with the component called `name` once the whole description has been read
    // (names may be mentioned before their component exists). Unknown names are load errors.
    virtual void resolveLater(const std::string& name, std::function<void(TComponent*)> bind) = 0;
    // The handler called `name` on the form being loaded; unknown names are load errors.
    using Method = std::function<void(TTreeObject* sender, void* context)>;
    virtual Method findMethod(const std::string& name) = 0;
    // The bytes of an embedded file.
    virtual std::span<const std::uint8_t> asset(const std::string& name) = 0;
    // The embedded image `name` decoded by whoever hosts the load (ahead, while the window opened, or on the
    // spot), or null when the host decodes no images: components know no image format themselves.
    virtual std::shared_ptr<const Image> image(const std::string&) { return nullptr; }
    // Decodes the embedded image `name` again, on the spot, for a component that let go of its pixels and
    // needs them back; it may be kept and called long after the load. Empty when the host offers none.
    virtual std::function<std::shared_ptr<const Image>()> imageDecoder(const std::string&) { return {}; }
};

// Base of everything the description can create: a name, an owner that frees it, owned components.
class TComponent {
public:
    TComponent() = default;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    virtual ~TComponent();

    // The name a description writes for this class. A class that can be made by name keeps it once, in its own
    // `static constexpr const char* kClassName`, returned here and read by ClassRegistry::add.
    virtual const char* className() const = 0;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    // Names this component, and nothing else, for the whole run (newObjectId()): what is kept of it outside the
    // tree (a control's drawn image, a shape's upload) is found again by it, never by its address.
    std::uint64_t objectId() const { return objectId_; }

    TComponent* owner() const { return owner_; }
    // Takes the component into this one's list of owned components (freed with it, last first).
    void insertComponent(TComponent* c);
    void removeComponent(TComponent* c);
    const std::vector<TComponent*>& components() const { return components_; }
    TComponent* findComponent(std::string_view name) const;

    // Applies one stored property. Unknown names throw DescriptionError("unknown property").
    virtual void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx);
    // Called on every component once the whole description is read and names are resolved.
    virtual void loaded() {}
protected:
    // Tells every link to this component that it is going (they turn null), at most once. Called as the
    // destruction reaches the tree level, before the children go, and again by ~TComponent for the rest.
    void announceDestruction();

private:
    friend class ComponentLinkBase;

    std::string name_;
    const std::uint64_t objectId_ = newObjectId();
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<ComponentLinkBase*> links_;
};

// The untyped part of ComponentLink: registered with the component it points at, which clears it as it goes.
class ComponentLinkBase {
public:
    ComponentLinkBase(const ComponentLinkBase&) = delete;
    ComponentLinkBase& operator=(const ComponentLinkBase&) = delete;

protected:
    ComponentLinkBase() = default;
    explicit ComponentLinkBase(std::function<void()> onDestroyed) : onDestroyed_(std::move(onDestroyed)) {}
    ~ComponentLinkBase() { attach(nullptr, nullptr); }
    // Points at `object`, watched through `component` (null when the object is not a component).
    void attach(void* object, TComponent* component);
    void* object_ = nullptr;

private:
    friend class TComponent;
    TComponent* component_ = nullptr;
    std::function<void()> onDestroyed_;
};

// A pointer to a component owned by someone else, e.g. a shape's material source: it turns null as the
// component is destroyed, then calls the holder's `onDestroyed`, if given, so the holder can drop what
// depended on it. T may be an interface that components implement (a style provider, a timer host); an
// object of it that is not a component cannot tell, and is held as a plain pointer.
template <class T>
class ComponentLink : public ComponentLinkBase {
public:
    ComponentLink() = default;
    explicit ComponentLink(std::function<void()> onDestroyed) : ComponentLinkBase(std::move(onDestroyed)) {}
    ComponentLink& operator=(T* p) {
        if (p != get()) attach(p, asComponent(p));
        return *this;
    }
    T* get() const { return static_cast<T*>(object_); }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }

private:
    static TComponent* asComponent(T* p) {
        if constexpr (std::is_base_of_v<TComponent, T>) return p;
        else return dynamic_cast<TComponent*>(p);
    }
};

// A component that can stand in the parent/children tree. Freeing it frees its children, last first.
class TTreeObject : public TComponent {
public:
    ~TTreeObject() override;

    TTreeObject* parent() const { return parent_; }
    // Appends this object as the last child of `p` (nullptr detaches it).
    void setParent(TTreeObject* p);
    // Makes `child` a child of this object at `index` (clamped), e.g. 0 to put it behind its siblings.
    void insertChild(TTreeObject* child, size_t index);
    const std::vector<TTreeObject*>& children() const { return children_; }
    int childrenCount() const { return static_cast<int>(children_.size()); }

    // Float and colour properties by path ("RotationAngle.Y", "Fill.Color"), for animations.
    virtual bool getFloatProperty(std::string_view path, float& out) const;
    virtual bool setFloatProperty(std::string_view path, float value);
    virtual bool getColorProperty(std::string_view path, TAlphaColor& out) const;
    virtual bool setColorProperty(std::string_view path, TAlphaColor value);

    // The animation clock serving this tree; found through the parents (the form holds it).
    virtual AnimationClock* animationClock() const;
    // The timers of the window this object is shown in; found through the parents (the form provides them).
    virtual TimerHost* timerHost() const;
    // Asks for a repaint of whatever shows this object; forwarded up the tree.
    virtual void repaint();

protected:
    virtual void childAdded(TTreeObject*) {}
    virtual void childRemoved(TTreeObject*) {}

private:
    TTreeObject* parent_ = nullptr;
    std::vector<TTreeObject*> children_;
};

}  // namespace brasa
