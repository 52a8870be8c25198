/*
 * Fills the registries that descriptions create their objects from, with one common list of
 * classes behind both of them.
 */
#include "controls/classes.h"

#include "controls/effect.h"
#include "controls/ellipse.h"
#include "controls/layout.h"
#include "controls/rectangle.h"
#include "controls/round_rect.h"
#include "controls/style_book.h"
#include "controls/thumb.h"
#include "controls/track_bar.h"
#include "core/class_registry.h"

namespace brasa {

namespace {
void registerShapesAndControls(ClassRegistry& r) {
    r.add<TLayout>();
    r.add<TRectangle>();
    r.add<TRoundRect>();
    r.add<TEllipse>();
    r.add<TThumb>();
    r.add<TTrackBar>();
    r.add<TGlowEffect>();
}
}  // namespace

// The style book is added only here and not to the common list, so a style cannot contain a style
// book.
void registerControlClasses(ClassRegistry& registry) {
    registerShapesAndControls(registry);
    registry.add<TStyleBook>();
}

const ClassRegistry& styleClasses() {
    // Built on the first call, then shared.
    static const ClassRegistry registry = [] {
        ClassRegistry r;
        registerShapesAndControls(r);
        return r;
    }();
    return registry;
}

}  // namespace brasa
