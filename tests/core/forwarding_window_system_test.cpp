// The forwarding window system and window: every call reaches the inner one with its arguments, and its answers
// come back, so a system built on them differs from the inner one only where it overrides.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/forwarding_window_system.h"
#include "tests/support/fake_window_system.h"

namespace brasa {
namespace {

using test::FakeWindow;
using test::FakeWindowSystem;

TEST(ForwardingWindowSystem, EveryCallReachesTheInnerSystem) {
    FakeWindowSystem inner;
    ForwardingWindowSystem forwarding(inner);

    std::unique_ptr<NativeWindow> window = forwarding.createWindow("Brasa", 454, 593);
    ASSERT_EQ(inner.titles, std::vector<std::string>{"Brasa"});
    EXPECT_EQ(window.get(), inner.lastWindow);

    WindowEvent resized;
    resized.kind = WindowEvent::Kind::Resized;
    resized.width = 300;
    WindowEvent key;
    key.kind = WindowEvent::Kind::KeyDown;
    key.key = Key::Home;
    inner.events = {resized, key};
    WindowEvent got;
    ASSERT_TRUE(forwarding.pollEvent(got));
    EXPECT_EQ(got.kind, WindowEvent::Kind::Resized);
    EXPECT_EQ(got.width, 300);
    ASSERT_TRUE(forwarding.waitEventFor(25, got));
    EXPECT_EQ(got.key, Key::Home);
    EXPECT_EQ(inner.waits, std::vector<int>{25});
    // Nothing scripted left: the fake ends the loop with a Close, which must come through as it is.
    EXPECT_EQ(forwarding.waitEvent().kind, WindowEvent::Kind::Close);

    forwarding.startTimer(1, 10);
    forwarding.startTimer(2, 500);
    forwarding.stopTimer(1);
    EXPECT_EQ(inner.timers, (std::map<int, int>{{2, 500}}));

    forwarding.showError("Brasa", "no GL");
    EXPECT_EQ(inner.errors, std::vector<std::string>{"Brasa: no GL"});

    int handled = 0;
    forwarding.setImmediateHandler([&](const WindowEvent&) { ++handled; });
    ASSERT_TRUE(inner.immediate);
    inner.immediate(resized);
    EXPECT_EQ(handled, 1);
    forwarding.setImmediateHandler(nullptr);
    EXPECT_FALSE(inner.immediate);
}

TEST(ForwardingWindow, EveryCallReachesTheInnerWindowAndItsAnswersComeBack) {
    auto owned = std::make_unique<FakeWindow>(454, 593);
    FakeWindow& inner = *owned;
    inner.refresh = 59.95;
    ForwardingWindow window(std::move(owned));

    window.setBackgroundColor(0xFF202020);
    window.show();
    EXPECT_TRUE(inner.shown);
    EXPECT_EQ(inner.background, 0xFF202020u);
    window.setClientSize(640, 480);
    ASSERT_EQ(inner.sizesSet.size(), 1u);
    EXPECT_EQ(inner.sizesSet[0].width, 640);
    EXPECT_EQ(window.clientWidth(), 640);
    EXPECT_EQ(window.clientHeight(), 480);
    EXPECT_EQ(window.deviceWidth(), 640);
    EXPECT_EQ(window.deviceHeight(), 480);
    EXPECT_EQ(window.deviceScale(), 1.0f);
    EXPECT_FALSE(window.minimized());
    window.setFullScreen(true);
    EXPECT_EQ(inner.fullScreenSet, std::vector<bool>{true});
    EXPECT_TRUE(window.fullScreen());
    EXPECT_EQ(window.refreshRate(), 59.95);
}

}  // namespace
}  // namespace brasa
