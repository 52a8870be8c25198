#pragma once
// TStyleBook: a set of named styles read from a description; every control gets its own instance.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/description_reader.h"
#include "core/form.h"

namespace brasa {

class TControl;

class TStyleBook : public TTreeObject, public StyleProvider {
public:
    static constexpr const char* kClassName = "TStyleBook";
    const char* className() const override { return kClassName; }
    // Resource = asset("styles.brasa"): the styles, one top-level object per style, named after it.
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;

    // Replaces the styles by those of `text`; `what` names the text in messages. The parsed objects are
    // kept, so making an instance creates objects without reading the text again.
    void loadStyles(std::string_view text, std::string_view what);
    bool contains(const std::string& name) const { return styles_.count(name) != 0; }
    std::vector<std::string> styleNames() const;

    // A new, ownerless instance of the style; throws when there is no style of that name.
    TTreeObject* instantiate(const std::string& name) const;
    // StyleProvider: as instantiate, but null for an unknown name.
    TTreeObject* createStyle(const std::string& name) override;

private:
    std::string what_;
    std::map<std::string, std::vector<DescriptionNode>, std::less<>> styles_;
};

// The look every control has when the form's style book does not name its style.
const TStyleBook& builtinStyles();

// A new instance of the style `name` for `control`: from the style book of its form if that has it,
// else from the built-in styles; null when neither has it. Throws when the style is not a control.
TControl* instantiateStyle(const TTreeObject& control, const std::string& name);

}  // namespace brasa
