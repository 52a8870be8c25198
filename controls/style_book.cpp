/*
 * Keeps styles as parsed descriptions under their names and builds a new object tree from them at
 * each request. Loading replaces the whole set, after a trial build of every style. A control's
 * style is looked for in its form's book first and in the built-in one after that.
 */
#include "controls/style_book.h"

#include <stdexcept>

#include "controls/classes.h"
#include "core/control.h"

namespace brasa {

void TStyleBook::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "Resource") {
        if (value.kind != PropertyValue::Kind::Asset)
            throw DescriptionError("expected asset(\"file\"), found " + value.describe());
        const auto bytes = ctx.asset(value.text);
        loadStyles(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), value.text);
    } else if (name == "UseStyleManager") {
        (void)value.asBool();
    } else {
        TTreeObject::setProperty(name, value, ctx);
    }
}

void TStyleBook::loadStyles(std::string_view text, std::string_view what) {
    std::vector<DescriptionNode> nodes = parseDescription(text, what);
    std::map<std::string, std::vector<DescriptionNode>, std::less<>> styles;
    for (DescriptionNode& n : nodes) {
        if (styles.count(n.name))
            throw DescriptionError("TStyleBook::loadStyles(): " + std::string(what) + " line " +
                                   std::to_string(n.line) + ": a second style called \"" + n.name + "\"");
        // The name is copied out first because the next line moves the node away.
        std::string key = n.name;
        styles[key].push_back(std::move(n));
    }
    // Every style is built once now, so a fault in one shows when the book is read, not when some
    // control first asks for it.
    DescriptionReader reader(styleClasses(), {});
    for (const auto& [name, style] : styles) {
        for (TTreeObject* obj : reader.readObjects(style, what)) delete obj;
    }
    // Reached only when every style was built, so a failed load keeps the earlier set.
    styles_ = std::move(styles);
    what_ = what;
}

std::vector<std::string> TStyleBook::styleNames() const {
    std::vector<std::string> out;
    for (const auto& s : styles_) out.push_back(s.first);
    return out;
}

// The caller owns the returned object. An unknown name throws here, while createStyle() answers it
// with null.
TTreeObject* TStyleBook::instantiate(const std::string& name) const {
    const auto it = styles_.find(name);
    if (it == styles_.end())
        throw std::runtime_error("TStyleBook::instantiate(): no style \"" + name + "\" in " +
                                 (what_.empty() ? std::string("an empty style book") : what_));
    DescriptionReader reader(styleClasses(), {});
    std::vector<TTreeObject*> objects = reader.readObjects(it->second, "style \"" + name + "\" of " + what_);
    // loadStyles() refuses a second style of the same name, so each entry holds one node and the
    // first object is the style.
    return objects.front();
}

TTreeObject* TStyleBook::createStyle(const std::string& name) { return contains(name) ? instantiate(name) : nullptr; }

TControl* instantiateStyle(const TTreeObject& control, const std::string& name) {
    TTreeObject* obj = nullptr;
    // Climbs to the nearest form and stops there, even if its book lacks the style.
    for (const TTreeObject* p = &control; p && !obj; p = p->parent()) {
        if (auto* form = dynamic_cast<const TForm*>(p)) {
            if (form->styleBook()) obj = form->styleBook()->createStyle(name);
            break;
        }
    }
    // Also covers a control that is in no form. If neither book has the name, the result is null.
    if (!obj && builtinStyles().contains(name)) obj = builtinStyles().instantiate(name);
    if (!obj) return nullptr;
    auto* ctl = dynamic_cast<TControl*>(obj);
    if (!ctl) {
        // The class name is copied before the object is deleted, as the message needs it
        // afterwards.
        const std::string cls = obj->className();
        delete obj;
        throw std::runtime_error("instantiateStyle(): expected style \"" + name + "\" to be a control, found a " + cls);
    }
    return ctl;
}

}  // namespace brasa
