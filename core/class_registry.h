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
    // Knows the animation classes from the start: a form, a scene and a style may each animate a property, so
    // every description may name them.
    ClassRegistry();

    // Registers T under the name a description writes for it: T::kClassName, kept once in the class, which its
    // className() returns too, so that an object made by name always reports the name it was made by. A later
    // registration of the same name replaces the earlier one.
    template <class T>
    void add() {
        static_assert(std::is_base_of_v<TComponent, T>, "a description makes components");
        // One that only inherited className() would report its base's name, and take its base's place here.
        static_assert(std::is_same_v<decltype(&T::className), const char* (T::*)() const>,
                      "a registered class declares its own className(), returning its own kClassName");
        factories_[T::kClassName] = []() -> TComponent* { return new T(); };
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
