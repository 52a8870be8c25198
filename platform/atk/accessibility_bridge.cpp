#include "platform/atk/accessibility_bridge.h"

#include <atk-bridge.h>
#include <atk/atk.h>
#include <gio/gio.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/control.h"
#include "core/form.h"

namespace brasa {

namespace {

// One accessible object: the application, the form's frame, or one of its controls.
enum class NodeKind { Application, Frame, Control };

struct BrasaNode {
    AtkObject parent;
    NodeKind kind;
    // Null once the bridge has gone: a tool may hold the node longer.
    AccessibilityBridge::Objects* objects;
    // A Control node's control, through a link that turns null as the control is destroyed: the node may be
    // asked long after that, and then answers as defunct. Made with the node, freed with it.
    ComponentLink<TControl>* control;
    std::uint64_t controlId;
};

struct BrasaNodeClass {
    AtkObjectClass parent;
};

}  // namespace

struct AccessibilityBridge::Objects {
    TForm* form = nullptr;
    AtkObject* application = nullptr;
    AtkObject* frame = nullptr;
    // The frame's children: the nodes of the controls still there.
    std::vector<AtkObject*> controls;
    // The nodes of controls destroyed while the bridge ran, held (and answering as defunct) until it ends.
    std::vector<AtkObject*> gone;
    // By the control's id, never its address: a control made where a freed one was is not taken for it.
    std::map<std::uint64_t, AtkObject*> byControl;
};

namespace {

// The bridge of this process (ATK's root is process-wide).
AccessibilityBridge::Objects* current = nullptr;

GType brasaNodeGetType();
GType brasaSliderGetType();

BrasaNode* node(gpointer p) { return reinterpret_cast<BrasaNode*>(p); }

// The control a Control node shows, or null once it is destroyed (or the bridge has gone).
TControl* controlOf(const BrasaNode* n) {
    return n->kind == NodeKind::Control && n->control ? n->control->get() : nullptr;
}

// Whether the node no longer stands for anything: its control destroyed, or the bridge gone.
bool defunct(const BrasaNode* n) { return !n->objects || (n->kind == NodeKind::Control && !controlOf(n)); }

// ---- AtkObject

gint nodeChildCount(AtkObject* object) {
    BrasaNode* n = node(object);
    if (defunct(n)) return 0;
    switch (n->kind) {
    case NodeKind::Application: return 1;
    case NodeKind::Frame: return static_cast<gint>(n->objects->controls.size());
    case NodeKind::Control: return 0;
    }
    return 0;
}

AtkObject* nodeRefChild(AtkObject* object, gint i) {
    BrasaNode* n = node(object);
    AtkObject* child = nullptr;
    if (defunct(n)) return nullptr;
    if (n->kind == NodeKind::Application && i == 0) child = n->objects->frame;
    else if (n->kind == NodeKind::Frame && i >= 0 && i < static_cast<gint>(n->objects->controls.size()))
        child = n->objects->controls[static_cast<std::size_t>(i)];
    return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

gint nodeIndexInParent(AtkObject* object) {
    BrasaNode* n = node(object);
    if (defunct(n)) return -1;
    if (n->kind == NodeKind::Frame) return 0;
    if (n->kind == NodeKind::Control) {
        const auto& c = n->objects->controls;
        for (std::size_t i = 0; i < c.size(); ++i)
            if (c[i] == object) return static_cast<gint>(i);
    }
    return -1;
}

AtkStateSet* nodeRefStateSet(AtkObject* object) {
    AtkStateSet* set = atk_state_set_new();
    BrasaNode* n = node(object);
    if (defunct(n)) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    if (n->kind == NodeKind::Application) return set;
    atk_state_set_add_state(set, ATK_STATE_ENABLED);
    atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    if (n->kind == NodeKind::Frame) {
        const bool shown = n->objects->form->window() && !n->objects->form->window()->minimized();
        atk_state_set_add_state(set, ATK_STATE_VISIBLE);
        if (shown) atk_state_set_add_state(set, ATK_STATE_SHOWING);
        atk_state_set_add_state(set, ATK_STATE_RESIZABLE);
        return set;
    }
    const TControl& c = *controlOf(n);
    if (c.visible()) {
        atk_state_set_add_state(set, ATK_STATE_VISIBLE);
        atk_state_set_add_state(set, ATK_STATE_SHOWING);
    }
    if (c.canFocus()) atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
    if (c.isFocused()) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    if (c.accessibleRole() == AccessibleRole::Slider) atk_state_set_add_state(set, ATK_STATE_HORIZONTAL);
    return set;
}

// ---- AtkComponent: rectangles in device pixels, on the screen or in the window

void nodeExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords) {
    BrasaNode* n = node(component);
    *x = *y = *width = *height = 0;
    if (defunct(n) || n->kind == NodeKind::Application) return;
    NativeWindow* window = n->objects->form->window();
    if (!window) return;
    const float scale = window->deviceScale();
    // In the window, or in the parent (the frame, for every control): from the client area's corner.
    int originX = 0, originY = 0;
    if (coords == ATK_XY_SCREEN) window->screenOrigin(originX, originY);
    if (n->kind == NodeKind::Frame) {
        *x = originX;
        *y = originY;
        *width = window->deviceWidth();
        *height = window->deviceHeight();
        return;
    }
    const TRect2D r = controlOf(n)->absoluteRect();
    // Layout holds places no int can (a control at 1e30): those are cut to what one holds.
    constexpr int kMost = std::numeric_limits<gint>::max() / 4;
    *x = originX + clampedPixel(std::round(double(r.Left) * scale), -kMost, kMost);
    *y = originY + clampedPixel(std::round(double(r.Top) * scale), -kMost, kMost);
    *width = clampedPixel(std::round((double(r.Right) - r.Left) * scale), 0, kMost);
    *height = clampedPixel(std::round((double(r.Bottom) - r.Top) * scale), 0, kMost);
}

AtkLayer nodeLayer(AtkComponent* component) {
    return node(component)->kind == NodeKind::Frame ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

void componentInit(gpointer g, gpointer) {
    auto* iface = static_cast<AtkComponentIface*>(g);
    iface->get_extents = nodeExtents;
    iface->get_layer = nodeLayer;
}

// ---- AtkValue, for the sliders

bool readValue(AtkValue* object, AccessibleValue& v) {
    const TControl* c = controlOf(node(object));
    return c && c->accessibleValue(v);
}

void setDouble(GValue* out, double v) {
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, v);
}

void valueCurrent(AtkValue* object, GValue* out) {
    AccessibleValue v;
    if (readValue(object, v)) setDouble(out, v.current);
}
void valueMinimum(AtkValue* object, GValue* out) {
    AccessibleValue v;
    if (readValue(object, v)) setDouble(out, v.minimum);
}
void valueMaximum(AtkValue* object, GValue* out) {
    AccessibleValue v;
    if (readValue(object, v)) setDouble(out, v.maximum);
}
void valueIncrement(AtkValue* object, GValue* out) {
    AccessibleValue v;
    if (readValue(object, v)) setDouble(out, v.increment);
}

// Only numbers are taken; a value that is not one (a text, NaN, an infinity) is refused.
gboolean valueSetCurrent(AtkValue* object, const GValue* value) {
    TControl* c = controlOf(node(object));
    if (!c || !value) return FALSE;
    double v = 0;
    if (G_VALUE_HOLDS_DOUBLE(value)) v = g_value_get_double(value);
    else if (G_VALUE_HOLDS_FLOAT(value)) v = g_value_get_float(value);
    else if (G_VALUE_HOLDS_INT(value)) v = g_value_get_int(value);
    else return FALSE;
    return c->setAccessibleValue(v) ? TRUE : FALSE;
}

void valueAndText(AtkValue* object, gdouble* value, gchar** text) {
    AccessibleValue v;
    const bool ok = readValue(object, v);
    if (value) *value = ok ? v.current : 0;
    if (text) *text = nullptr;
}

AtkRange* valueRange(AtkValue* object) {
    AccessibleValue v;
    if (!readValue(object, v)) return nullptr;
    return atk_range_new(v.minimum, v.maximum, nullptr);
}

gdouble valueStep(AtkValue* object) {
    AccessibleValue v;
    return readValue(object, v) ? v.increment : 0;
}

void valueSet(AtkValue* object, const gdouble v) {
    if (TControl* c = controlOf(node(object))) c->setAccessibleValue(v);
}

void valueInit(gpointer g, gpointer) {
    auto* iface = static_cast<AtkValueIface*>(g);
    iface->get_current_value = valueCurrent;
    iface->get_maximum_value = valueMaximum;
    iface->get_minimum_value = valueMinimum;
    iface->set_current_value = valueSetCurrent;
    iface->get_minimum_increment = valueIncrement;
    iface->get_value_and_text = valueAndText;
    iface->get_range = valueRange;
    iface->get_increment = valueStep;
    iface->set_value = valueSet;
}

// ---- the types

GObjectClass* nodeParentClass = nullptr;

void nodeFinalize(GObject* object) {
    delete node(object)->control;
    nodeParentClass->finalize(object);
}

void nodeClassInit(gpointer klass, gpointer) {
    nodeParentClass = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = nodeFinalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_n_children = nodeChildCount;
    atk->ref_child = nodeRefChild;
    atk->get_index_in_parent = nodeIndexInParent;
    atk->ref_state_set = nodeRefStateSet;
}

GType brasaNodeGetType() {
    static GType type = 0;
    if (!type) {
        const GTypeInfo info = {sizeof(BrasaNodeClass), nullptr, nullptr, nodeClassInit, nullptr, nullptr,
                                sizeof(BrasaNode), 0, nullptr, nullptr};
        type = g_type_register_static(ATK_TYPE_OBJECT, "BrasaAccessible", &info, GTypeFlags(0));
        const GInterfaceInfo component = {componentInit, nullptr, nullptr};
        g_type_add_interface_static(type, ATK_TYPE_COMPONENT, &component);
    }
    return type;
}

// Sliders only: an object that implements the value interface is read as ranged by every tool.
GType brasaSliderGetType() {
    static GType type = 0;
    if (!type) {
        const GTypeInfo info = {sizeof(BrasaNodeClass), nullptr, nullptr, nullptr, nullptr, nullptr,
                                sizeof(BrasaNode), 0, nullptr, nullptr};
        type = g_type_register_static(brasaNodeGetType(), "BrasaAccessibleSlider", &info, GTypeFlags(0));
        const GInterfaceInfo value = {valueInit, nullptr, nullptr};
        g_type_add_interface_static(type, ATK_TYPE_VALUE, &value);
    }
    return type;
}

// A control destroyed while the bridge runs: its node leaves the frame's children, with the event tools
// listen for, and answers as defunct from now on to whoever still holds it.
void controlGone(AtkObject* object) {
    BrasaNode* n = node(object);
    if (!n->objects) return;
    AccessibilityBridge::Objects& o = *n->objects;
    o.byControl.erase(n->controlId);
    const auto it = std::find(o.controls.begin(), o.controls.end(), object);
    if (it == o.controls.end()) return;
    const auto index = static_cast<guint>(it - o.controls.begin());
    o.controls.erase(it);
    o.gone.push_back(object);
    g_signal_emit_by_name(o.frame, "children-changed::remove", index, object);
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
}

AtkObject* makeNode(GType type, NodeKind kind, AccessibilityBridge::Objects* objects, TControl* control,
                    const std::string& name, AtkRole role, AtkObject* parent) {
    AtkObject* object = ATK_OBJECT(g_object_new(type, nullptr));
    BrasaNode* n = node(object);
    n->kind = kind;
    n->objects = objects;
    if (control) {
        n->control = new ComponentLink<TControl>([object] { controlGone(object); });
        *n->control = control;
        n->controlId = control->objectId();
    }
    atk_object_initialize(object, nullptr);
    atk_object_set_role(object, role);
    atk_object_set_name(object, name.c_str());
    if (parent) atk_object_set_parent(object, parent);
    return object;
}

// ---- AtkUtil: the root, and the event listeners the bus bridge registers ("Toolkit:Type:signal")

struct Listener {
    guint signal;
    gulong hook;
};
std::map<guint, Listener> listeners;
guint nextListener = 1;

guint addGlobalListener(GSignalEmissionHook listener, const gchar* eventType) {
    gchar** parts = g_strsplit(eventType, ":", 3);
    guint id = 0;
    if (g_strv_length(parts) == 3) {
        const GType type = g_type_from_name(parts[1]);
        const guint signal = type ? g_signal_lookup(parts[2], type) : 0;
        if (signal) {
            const gulong hook =
                g_signal_add_emission_hook(signal, 0, listener, g_strdup(eventType), static_cast<GDestroyNotify>(g_free));
            id = nextListener++;
            listeners[id] = {signal, hook};
        }
    }
    g_strfreev(parts);
    return id;
}

void removeGlobalListener(guint id) {
    const auto it = listeners.find(id);
    if (it == listeners.end()) return;
    g_signal_remove_emission_hook(it->second.signal, it->second.hook);
    listeners.erase(it);
}

AtkObject* utilRoot() { return current ? current->application : nullptr; }
const gchar* utilToolkitName() { return "brasa"; }
const gchar* utilToolkitVersion() { return "1"; }

void collectControls(TControl& c, std::vector<TControl*>& out) {
    if (c.accessibleRole() != AccessibleRole::None) out.push_back(&c);
    for (TTreeObject* child : c.children())
        if (auto* control = dynamic_cast<TControl*>(child)) collectControls(*control, out);
}

// Whether an accessibility bus is there to be had, asked quietly: the bridge itself would warn on stderr
// where there is none.
bool accessibilityBusAvailable() {
    if (const char* address = std::getenv("AT_SPI_BUS_ADDRESS"); address && *address) return true;
    // Without a session bus address or its usual socket, libdbus would try to start a bus of its own.
    const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!session || !*session) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        struct stat st{};
        if (!runtime || stat((std::string(runtime) + "/bus").c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
            return false;
    }
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    bool found = false;
    GVariant* owner = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", "org.a11y.Bus"), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, &error);
    if (owner) {
        gboolean has = FALSE;
        g_variant_get(owner, "(b)", &has);
        found = has;
        g_variant_unref(owner);
    } else {
        g_clear_error(&error);
    }
    if (!found) {
        // Not running yet, but the session may start it on the first call, as it does for every program.
        GVariant* names = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "ListActivatableNames", nullptr,
                                                      G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr,
                                                      &error);
        if (names) {
            GVariantIter* iter = nullptr;
            const gchar* name = nullptr;
            g_variant_get(names, "(as)", &iter);
            while (g_variant_iter_loop(iter, "&s", &name))
                if (std::strcmp(name, "org.a11y.Bus") == 0) found = true;
            g_variant_iter_free(iter);
            g_variant_unref(names);
        } else {
            g_clear_error(&error);
        }
    }
    g_object_unref(bus);
    return found;
}

}  // namespace

std::unique_ptr<AccessibilityBridge> AccessibilityBridge::start(TForm& form, const std::string& applicationName) {
    if (const char* off = std::getenv("NO_AT_BRIDGE"); off && std::strcmp(off, "1") == 0) return nullptr;
    if (current || !accessibilityBusAvailable()) return nullptr;
    std::unique_ptr<AccessibilityBridge> bridge(new AccessibilityBridge(form, applicationName));
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) return nullptr;
    setAccessibilityListener(bridge.get());
    return bridge;
}

AccessibilityBridge::AccessibilityBridge(TForm& form, const std::string& applicationName)
    : objects_(std::make_unique<Objects>()) {
    Objects& o = *objects_;
    o.form = &form;
    AtkUtilClass* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
    util->add_global_event_listener = addGlobalListener;
    util->remove_global_event_listener = removeGlobalListener;
    util->get_root = utilRoot;
    util->get_toolkit_name = utilToolkitName;
    util->get_toolkit_version = utilToolkitVersion;
    o.application = makeNode(brasaNodeGetType(), NodeKind::Application, &o, nullptr, applicationName,
                             ATK_ROLE_APPLICATION, nullptr);
    o.frame = makeNode(brasaNodeGetType(), NodeKind::Frame, &o, nullptr, form.caption(), ATK_ROLE_FRAME,
                       o.application);
    std::vector<TControl*> controls;
    collectControls(form, controls);
    for (TControl* c : controls) {
        AtkObject* object = makeNode(brasaSliderGetType(), NodeKind::Control, &o, c, c->accessibleName(),
                                     ATK_ROLE_SLIDER, o.frame);
        if (!c->accessibleDescription().empty()) atk_object_set_description(object, c->accessibleDescription().c_str());
        o.controls.push_back(object);
        o.byControl[c->objectId()] = object;
    }
    current = &o;
}

AccessibilityBridge::~AccessibilityBridge() {
    if (accessibilityListener() == this) setAccessibilityListener(nullptr);
    atk_bridge_adaptor_cleanup();
    current = nullptr;
    // A tool may still hold a node: it answers as defunct, and hears nothing of the controls any more.
    const auto release = [](AtkObject* object) {
        BrasaNode* n = node(object);
        n->objects = nullptr;
        delete n->control;
        n->control = nullptr;
        g_object_unref(object);
    };
    for (AtkObject* c : objects_->controls) release(c);
    for (AtkObject* c : objects_->gone) release(c);
    release(objects_->frame);
    release(objects_->application);
}

void AccessibilityBridge::serve() {
    // Bounded, so that a flood of questions cannot hold the frames up.
    for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}

void AccessibilityBridge::valueChanged(TControl& control) {
    const auto it = objects_->byControl.find(control.objectId());
    if (it == objects_->byControl.end()) return;
    AccessibleValue v;
    control.accessibleValue(v);
    // Tools listen for either: the value interface's own signal, and the older property change.
    g_signal_emit_by_name(it->second, "value-changed", v.current, nullptr);
    g_object_notify(G_OBJECT(it->second), "accessible-value");
}

void AccessibilityBridge::focusChanged(TControl& control) {
    const auto it = objects_->byControl.find(control.objectId());
    if (it == objects_->byControl.end()) return;
    atk_object_notify_state_change(it->second, ATK_STATE_FOCUSED, control.isFocused() ? TRUE : FALSE);
    if (control.isFocused()) {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        atk_focus_tracker_notify(it->second);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
}

}  // namespace brasa
