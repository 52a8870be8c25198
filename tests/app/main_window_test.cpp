// The main form's window as it is handed to the window system, before anyone sees it.

#include <gtest/gtest.h>

#include <memory>

#include "app_fixture.h"

namespace brasa {
namespace {

using test::FormFixture;

// A width applied alone would reach the loop as a resize to 454 x 480 after the window is on the screen,
// and the first picture would be laid out for it.
TEST(MainWindow, TakesItsDesignedSizeInOneStepBeforeItIsShown) {
    FormFixture f;
    const test::FakeWindow& window = *f.windows.lastWindow;
    ASSERT_EQ(window.sizesSet.size(), 1u);
    EXPECT_EQ(window.sizesSet[0].width, 454);
    EXPECT_EQ(window.sizesSet[0].height, 593);
    EXPECT_FALSE(window.sizesSet[0].whileShown);
    EXPECT_EQ(f.form->width(), 454);
    EXPECT_EQ(f.form->height(), 593);
}

// The program-wide reference is the built form, and is cleared when the application frees it.
TEST(MainWindow, TheFormReferenceNamesTheFormUntilItIsFreed) {
    auto f = std::make_unique<FormFixture>();
    EXPECT_EQ(fPrincipale, f->form);
    f.reset();
    EXPECT_EQ(fPrincipale, nullptr);
}

// Until the first picture is drawn the system fills the window: with the background, never black.
TEST(MainWindow, ShowsTheBackgroundColourBeforeTheFirstPicture) {
    FormFixture f;
    const test::FakeWindow& window = *f.windows.lastWindow;
    EXPECT_FALSE(window.background.has_value()) << "not before the style book is applied";
    f.form->show();
    ASSERT_TRUE(window.background.has_value());
    EXPECT_EQ(*window.background, 0xFF505050u);
    EXPECT_TRUE(window.backgroundBeforeShown);
    EXPECT_TRUE(window.shown);
}

}  // namespace
}  // namespace brasa
