#pragma once
// Maps class names written in a description to factories that create them.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/component.h"

namespace brasa {

class ClassRegistry {
public:
    using Factory = std::function<TComponent*()>;

    template <class T>
    void add(const std::string& className) {
        factories_[className] = [] { return new T(); };
    }
    void add(const std::string& className, Factory f) { factories_[className] = std::move(f); }
    bool contains(const std::string& className) const { return factories_.count(className) != 0; }
    // A new, ownerless instance, or nullptr for an unknown class.
    TComponent* create(const std::string& className) const {
        auto it = factories_.find(className);
        return it == factories_.end() ? nullptr : it->second();
    }

private:
    std::map<std::string, Factory> factories_;
};

}  // namespace brasa
