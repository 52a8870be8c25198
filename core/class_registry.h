#pragma once
// ClassRegistry: the class names a description may use, each with the way to make an object of that class.

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "core/component.h"

namespace brasa {

class ClassRegistry {
public:
    // Registers T under `className`, the name a description writes for it (T's own className(), but for a
    // stand-in a test registers). A later registration of the same name replaces the earlier one.
    template <class T>
    void add(const std::string& className) {
        static_assert(std::is_base_of_v<TComponent, T>, "a description makes components");
        factories_[className] = []() -> TComponent* { return new T(); };
    }
    bool contains(const std::string& className) const { return factories_.count(className) != 0; }
    // A new, ownerless instance, or nullptr for an unknown class.
    TComponent* create(const std::string& className) const {
        auto it = factories_.find(className);
        return it == factories_.end() ? nullptr : it->second();
    }
    // The names registered, in alphabetical order.
    std::vector<std::string> classNames() const {
        std::vector<std::string> names;
        for (const auto& entry : factories_) names.push_back(entry.first);
        return names;
    }

private:
    std::map<std::string, std::function<TComponent*()>> factories_;
};

}  // namespace brasa
