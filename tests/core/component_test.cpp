// Links to components owned by someone else: they turn null as the component goes, and tell their holder.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

TEST(ComponentLink, IsToldOnceWhicheverWayTheComponentGoes) {
    struct Row {
        const char* name;
        // Makes the target under `root` and frees it one way.
        std::function<TNode*(TNode& root)> make;
        std::function<void(TNode& root, TNode* target)> free;
    };
    const Row rows[] = {
        {"deleted", [](TNode&) { return new TNode(); }, [](TNode&, TNode* t) { delete t; }},
        {"freed by its parent",
         [](TNode& root) {
             auto* t = new TNode();
             t->setParent(&root);
             return t;
         },
         [](TNode& root, TNode*) { delete root.children().back(); }},
        {"freed by its parent's parent",
         [](TNode& root) {
             auto* middle = new TNode();
             middle->setParent(&root);
             auto* t = new TNode();
             t->setParent(middle);
             return t;
         },
         [](TNode& root, TNode*) { delete root.children().back(); }},
        {"freed by its owner, outside the tree",
         [](TNode& root) {
             auto* owner = new TNode();
             owner->setParent(&root);
             auto* t = new TNode();
             owner->insertComponent(t);
             return t;
         },
         [](TNode& root, TNode*) { delete root.children().back(); }},
        {"freed by its owner while it stands in another's tree",
         [](TNode& root) {
             auto* owner = new TNode();
             auto* t = new TNode();
             owner->insertComponent(t);
             t->setParent(&root);
             return t;
         },
         [](TNode&, TNode* t) { delete t->owner(); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TNode root;
        TNode* target = r.make(root);
        int heard = 0;
        ComponentLink<TNode> link([&] { ++heard; });
        ComponentLink<TTreeObject> other;
        link = target;
        other = target;
        r.free(root, target);
        EXPECT_EQ(heard, 1);
        EXPECT_EQ(link.get(), nullptr);
        EXPECT_EQ(other.get(), nullptr);
        EXPECT_EQ(root.childrenCount(), 0) << "nothing freed is left in the tree";
    }
}

// A child that, as it goes, points a link at its parent: the parent is going too and must still tell it.
class TClinger : public TNode {
public:
    explicit TClinger(ComponentLink<TTreeObject>& link) : link_(link) {}
    ~TClinger() override { link_ = parent(); }

private:
    ComponentLink<TTreeObject>& link_;
};

TEST(ComponentLink, ALinkMadeAsTheComponentGoesIsToldToo) {
    bool heard = false;
    ComponentLink<TTreeObject> link([&] { heard = true; });
    auto* parent = new TNode();
    auto* child = new TClinger(link);
    child->setParent(parent);
    delete parent;
    EXPECT_TRUE(heard);
    EXPECT_EQ(link.get(), nullptr);
}

TEST(ComponentLink, AChildToldOfItsParentGoingIsStillWhole) {
    // The parent's links are told before its children go: a child holding one can still be asked about itself.
    auto* parent = new TNode();
    auto* child = new TNode();
    child->setName("child");
    child->setParent(parent);
    std::string seen;
    ComponentLink<TNode> toParent([&] { seen = child->name() + " of " + std::to_string(parent->childrenCount()); });
    toParent = parent;
    delete parent;
    EXPECT_EQ(seen, "child of 1");
}

}  // namespace
}  // namespace brasa
