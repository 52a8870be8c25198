// Links to components owned by someone else: they turn null as the component goes, and tell their holder.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/timer_host.h"

namespace brasa {
namespace {

class TNode : public TTreeObject {
public:
    const char* className() const override { return "TNode"; }
};

// An interface implemented by a component, as a timer host or a style book is.
class TNodeHost : public TNode, public TimerHost {
public:
    int startTimer(int, std::function<void()>) override { return 1; }
    void setTimerPeriod(int, int) override {}
    void stopTimer(int) override {}
};

TEST(ComponentLink, TurnsNullAndTellsTheHolderOnceWhenTheComponentGoes) {
    std::vector<std::string> heard;
    auto* target = new TNode();
    ComponentLink<TNode> a([&] { heard.push_back("a"); });
    ComponentLink<TTreeObject> b([&] { heard.push_back("b"); });
    a = target;
    b = target;
    a = target;  // set again: still one registration
    EXPECT_EQ(a.get(), target);
    delete target;
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(b.get(), nullptr);
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
}

TEST(ComponentLink, LetsGoOfTheOldTargetWhenSetAnewOrDestroyed) {
    int heard = 0;
    auto first = std::make_unique<TNode>();
    auto second = std::make_unique<TNode>();
    ComponentLink<TNode> link([&] { ++heard; });
    link = first.get();
    link = second.get();
    first.reset();
    EXPECT_EQ(link.get(), second.get());
    EXPECT_EQ(heard, 0);
    {
        ComponentLink<TNode> shortLived;
        shortLived = second.get();
    }  // gone first: the component must not reach it later
    link = nullptr;
    second.reset();
    EXPECT_EQ(heard, 0);
}

TEST(ComponentLink, HolderToldMayDropItsOtherLinksToTheSameComponent) {
    auto* target = new TNode();
    ComponentLink<TNode> other;
    ComponentLink<TNode> first([&] { other = nullptr; });
    other = target;
    first = target;
    delete target;
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(other.get(), nullptr);
}

TEST(ComponentLink, ReachesAComponentThroughAnInterfaceItImplements) {
    bool heard = false;
    auto* host = new TNodeHost();
    ComponentLink<TimerHost> link([&] { heard = true; });
    link = host;
    EXPECT_EQ(link.get(), static_cast<TimerHost*>(host));
    delete host;
    EXPECT_TRUE(heard);
    EXPECT_EQ(link.get(), nullptr);
}

TEST(ComponentLink, ChildrenHeldByLinksAreToldAsTheirParentFreesThem) {
    // The parent's own link is told before its children go: nobody sees a half-freed parent.
    std::vector<std::string> heard;
    auto* parent = new TNode();
    auto* child = new TNode();
    child->setParent(parent);
    ComponentLink<TNode> toParent([&] { heard.push_back("parent"); });
    ComponentLink<TNode> toChild([&] { heard.push_back("child"); });
    toParent = parent;
    toChild = child;
    delete parent;
    EXPECT_EQ(heard, (std::vector<std::string>{"parent", "child"}));
}

}  // namespace
}  // namespace brasa
