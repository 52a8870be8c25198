// The 2D classes by the names descriptions use: each name makes an object of the class it names.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/classes.h"
#include "core/class_registry.h"

namespace brasa {
namespace {

TEST(ControlClasses, EachNameMakesAnObjectOfThatClass) {
    ClassRegistry form;
    registerControlClasses(form);
    for (const char* name :
         {"TLayout", "TRectangle", "TRoundRect", "TEllipse", "TThumb", "TTrackBar", "TGlowEffect", "TStyleBook"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<TComponent> c(form.create(name));
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->className(), name);
    }
    // A style is made of the same shapes and controls, and of the animations its triggers start.
    // A style holds no style book.
    const ClassRegistry& style = styleClasses();
    EXPECT_EQ(style.classNames(),
              (std::vector<std::string>{"TColorAnimation", "TEllipse", "TFloatAnimation", "TGlowEffect", "TLayout",
                                        "TRectangle", "TRoundRect", "TThumb", "TTrackBar"}));
    for (const std::string& name : style.classNames()) {
        SCOPED_TRACE(name);
        std::unique_ptr<TComponent> c(style.create(name));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->className(), name);
        EXPECT_NE(dynamic_cast<TTreeObject*>(c.get()), nullptr) << "only tree objects stand in a style";
    }
}

}  // namespace
}  // namespace brasa
