/*
 * Checks how a text description becomes a tree of components, and how such a tree is owned and
 * freed. parseDescription turns the text into nodes whose properties remember their lines; the
 * reader then makes the objects through the class registry, sets their values and tells them they
 * are loaded. The probes write what happens to them to one shared log, so a test that compares the
 * log has to start with it cleared.
 */
#include "core/description_reader.h"

#include <gtest/gtest.h>

#include "test_objects.h"

namespace brasa {
namespace {

using test::log;
using test::TProbe;

// Registers TProbe alone, so a text that names another class fails. The fixture must outlive its
// readers, as their method lookup keeps a pointer to it.
struct ReaderFixture : ::testing::Test {
    ReaderFixture() {
        classes.add<TProbe>();
        log().clear();
    }
    // Builds a new reader for each call. Its two callbacks answer an unknown name differently: the
    // file lookup throws, while the method lookup returns an empty method, which the reader itself
    // reports as "no handler called" with the line and the property.
    DescriptionReader reader() {
        return DescriptionReader(
            classes, [](const std::string& n) -> std::span<const std::uint8_t> {
                if (n == "a.bin") return {bytes, 3};
                throw std::runtime_error("no embedded file \"" + n + "\"");
            },
            [this](const std::string& n) -> LoadContext::Method {
                if (n == "Pong") return [this](TTreeObject* s, void*) { pinged = s; };
                return {};
            });
    }
    ClassRegistry classes;
    TTreeObject* pinged = nullptr;
    static inline const std::uint8_t bytes[3] = {1, 2, 3};
};

// The reader has to make c before it resolves a's Buddy, although c is listed later. Values are
// set in the order of the text, and only when all are set are the objects told they are loaded: a,
// b, c as listed, so a comes before its own child b, and the form last.
TEST_F(ReaderFixture, CreatesInListedOrderAndResolvesForwardNamesBeforeLoading) {
    TProbe root;
    reader().readInto(root, R"(
object form: TProbe
  Value = 2.5
  object a: TProbe
    Buddy = c      # mentioned before c exists
    object b: TProbe
      Value = -1e-3
    end
  end
  object c: TProbe
    OnPing = Pong
  end
end)", "test");
    EXPECT_EQ(root.name(), "form");
    EXPECT_FLOAT_EQ(root.value, 2.5f);
    ASSERT_EQ(root.childrenCount(), 2);
    auto* a = static_cast<TProbe*>(root.children()[0]);
    auto* b = static_cast<TProbe*>(a->children()[0]);
    auto* c = static_cast<TProbe*>(root.children()[1]);
    EXPECT_EQ(a->name(), "a");
    EXPECT_EQ(b->name(), "b");
    EXPECT_EQ(c->name(), "c");
    EXPECT_FLOAT_EQ(b->value, -0.001f);
    EXPECT_EQ(a->buddy, c);
    // Parent and owner differ here: b sits inside a, yet the root owns both.
    EXPECT_EQ(a->owner(), &root);
    EXPECT_EQ(b->owner(), &root);
    c->ping(c, nullptr);
    EXPECT_EQ(pinged, c);
    const std::vector<std::string> expected = {
        "set form.Value", "set a.Buddy", "set b.Value", "set c.OnPing",
        "loaded a buddy=c", "loaded b", "loaded c", "loaded form"};
    EXPECT_EQ(log(), expected);
}

// Parsing alone: parseDescription is given no class registry, so class and property names are
// stored unchecked, and the asset's file is named, not fetched.
TEST_F(ReaderFixture, ValuesOfEveryKind) {
    const auto nodes = parseDescription(R"(object x: TProbe
  N = -12.75
  S = "say \"hi\""
  I = xFF202020
  L = [(xFF393939, 0), (xFFA6A6A6, 1)]
  E = []
  A = asset("a.bin")
end)", "values");
    ASSERT_EQ(nodes.size(), 1u);
    const auto& p = nodes[0].properties;
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[0].value.asDouble(), -12.75);
    EXPECT_EQ(p[1].value.asString(), "say \"hi\"");
    EXPECT_EQ(p[2].value.asColor(), 0xFF202020u);
    ASSERT_EQ(p[3].value.items.size(), 2u);
    EXPECT_EQ(p[3].value.items[1].items[0].asColor(), 0xFFA6A6A6u);
    EXPECT_TRUE(p[4].value.items.empty());
    EXPECT_EQ(p[5].value.kind, PropertyValue::Kind::Asset);
    EXPECT_EQ(p[5].value.text, "a.bin");
    // Lines count from 1 at the object line: N is on 2, and A, the sixth property, on 7.
    EXPECT_EQ(p[5].line, 7);
}

TEST_F(ReaderFixture, BadDescriptionsNameTheLineAndTheProperty) {
    struct Row {
        const char* name;
        const char* text;
        // A part of the expected message, found anywhere in it; the text round it is not pinned.
        const char* message;
    };
    const Row rows[] = {
        {"unknown class", "object f: TProbe\n  object a: TNothing\n  end\nend",
         "test line 2: unknown class \"TNothing\" for object \"a\""},
        {"unknown property", "object f: TProbe\n\n  Foo = 1\nend",
         "test line 3: property \"Foo\" of TProbe \"f\": unknown property \"Foo\""},
        {"wrong kind", "object f: TProbe\n  Value = \"abc\"\nend",
         "test line 2: property \"Value\" of TProbe \"f\": expected a number, found a string \"abc\""},
        {"unresolved name", "object f: TProbe\n  object a: TProbe\n    Buddy = ghost\n  end\nend",
         "test line 3: property \"Buddy\" of TProbe \"a\": no component called \"ghost\""},
        {"unknown handler", "object f: TProbe\n  OnPing = Nobody\nend",
         "test line 2: property \"OnPing\" of TProbe \"f\": no handler called \"Nobody\""},
        {"missing end", "object f: TProbe\n  Value = 1\n", "test line 3: missing 'end' for object f of line 1"},
        {"missing equals", "object f: TProbe\n  Value 1\nend", "test line 2: expected '=' after property Value"},
        {"unterminated string", "object f: TProbe\n  S = \"abc\nend", "test line 2: unterminated string"},
        {"bad number", "object f: TProbe\n  Value = -\nend", "test line 2: malformed number"},
        {"wrong root class", "object f: TOther\nend", "test line 1: expected the top-level object to be a TProbe"},
        {"two roots", "object f: TProbe\nend\nobject g: TProbe\nend", "test line 3: expected exactly one top-level"},
        {"empty", "", "expected exactly one top-level object"},
        {"stray character", "object f: TProbe\n  Value = 1 ;\nend", "test line 2: unexpected character ';'"},
        {"overflowing float", "object f: TProbe\n  Value = 1e300\nend", "out of range for a 32-bit float"},
        {"two siblings of one name",
         "object f: TProbe\n  object a: TProbe\n  end\n  object a: TProbe\n    Value = 1\n  end\nend",
         "test line 4: a second component called \"a\"; the first is on line 2"},
        {"a child named as a component in another branch",
         "object f: TProbe\n  object a: TProbe\n  end\n  object b: TProbe\n    object a: TProbe\n    end\n  end\nend",
         "test line 5: a second component called \"a\"; the first is on line 2"},
        {"a child named as the form", "object f: TProbe\n  object f: TProbe\n  end\nend",
         "test line 2: a second component called \"f\"; the first is on line 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TProbe root;
        try {
            reader().readInto(root, row.text, "test");
            ADD_FAILURE() << "no error";
        } catch (const DescriptionError& e) {
            EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << e.what();
        }
    }
}

// The texts are balanced, so depth is the only thing wrong with them. A hundred lies well beyond
// both limits; the exact edges are tested further down.
TEST_F(ReaderFixture, DeepNestingIsAnErrorNotACrash) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "object o" + std::to_string(i) + ": TProbe\n";
    for (int i = 0; i < 100; ++i) text += "end\n";
    EXPECT_THROW(parseDescription(text, "deep"), DescriptionError);
    std::string value = "object f: TProbe\n V = " + std::string(100, '[') + std::string(100, ']') + "\nend";
    EXPECT_THROW(parseDescription(value, "deep"), DescriptionError);
}

// Goes from the text to the stored value with escapes resolved: a backslash and an n become one
// line end, and a # inside quotes starts no comment.
TEST_F(ReaderFixture, StringsAndNumbersReadAsWritten) {
    struct Row {
        const char* name;
        const char* value;  // as it stands after "V = "
        PropertyValue::Kind kind;
        std::string text;
        // Compared exactly, so each number is one a double holds without rounding, such as 2.5 or
        // -150.
        double number;
    };
    const Row rows[] = {
        {"escaped quote and backslash", R"("a \"b\" \\ c")", PropertyValue::Kind::String, "a \"b\" \\ c", 0},
        {"escaped line end", R"("one\ntwo")", PropertyValue::Kind::String, "one\ntwo", 0},
        {"a comment sign inside", R"("#1 # not a comment")", PropertyValue::Kind::String, "#1 # not a comment", 0},
        {"empty", R"("")", PropertyValue::Kind::String, "", 0},
        {"leading plus", "+2.5", PropertyValue::Kind::Number, "", 2.5},
        {"leading plus, fraction only", "+.5", PropertyValue::Kind::Number, "", 0.5},
        {"leading minus, exponent", "-1.5e2", PropertyValue::Kind::Number, "", -150},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto nodes = parseDescription(std::string("object x: TProbe\n  V = ") + r.value + "\nend", "values");
        ASSERT_EQ(nodes.size(), 1u);
        ASSERT_EQ(nodes[0].properties.size(), 1u);
        const PropertyValue& v = nodes[0].properties[0].value;
        EXPECT_EQ(v.kind, r.kind);
        if (r.kind == PropertyValue::Kind::String) EXPECT_EQ(v.asString(), r.text);
        else EXPECT_EQ(v.asDouble(), r.number);
    }
}

// A string must close on the line it starts on, even when a backslash stands before the line end,
// and the error names that line, not the next. A number may have one sign, with digits or a point
// after it, so a signed inf or nan, which strtod would take, is refused.
TEST_F(ReaderFixture, MalformedStringsAndNumbersAreRefusedWithTheirLine) {
    struct Row {
        const char* name;
        const char* value;
        const char* message;
    };
    const Row rows[] = {
        {"a string broken by a line end", "\"abc\n  W = 1", "values line 2: unterminated string"},
        {"a string whose closing quote is on the next line", "\"abc\n  def\"", "values line 2: unterminated string"},
        {"a string broken by a line end after a backslash", "\"abc\\\n  W = 1", "values line 2: unterminated string"},
        {"an escape the format does not have", R"("a\tb")", "values line 2: unknown escape \\t"},
        {"a sign alone", "+", "values line 2: malformed number"},
        {"two signs", "+-1", "values line 2: malformed number"},
        {"plus twice", "++1", "values line 2: malformed number"},
        {"a signed word", "-inf", "values line 2: malformed number"},
        {"a signed not-a-number", "+nan", "values line 2: malformed number"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        try {
            parseDescription(std::string("object x: TProbe\n  V = ") + r.value + "\nend", "values");
            ADD_FAILURE() << "read without an error";
        } catch (const DescriptionError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("DescriptionReader::parse(): ") + r.message);
        }
    }
}

// Objects may go 64 deep and values 32; one more is refused. A value inside the lists takes a
// level of its own: 31 lists round a number make 32 levels and pass, 32 lists make 33 and fail,
// while 32 empty lists pass.
TEST_F(ReaderFixture, NestingLimitsHoldAtTheirEdges) {
    auto objects = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "object o" + std::to_string(i) + ": TProbe\n";
        for (int i = 0; i < depth; ++i) text += "end\n";
        return text;
    };
    auto lists = [](int depth, const std::string& inside) {
        return "object f: TProbe\n  V = " + std::string(static_cast<size_t>(depth), '[') + inside +
               std::string(static_cast<size_t>(depth), ']') + "\nend\n";
    };
    struct Row {
        const char* name;
        std::string text;
        const char* error;  // null: read
    };
    const Row rows[] = {
        {"64 objects deep", objects(64), nullptr},
        {"65 objects deep", objects(65), "deep line 65: objects nested too deeply"},
        {"32 empty lists deep", lists(32, ""), nullptr},
        {"33 empty lists deep", lists(33, ""), "deep line 2: values nested too deeply"},
        {"31 lists round a number", lists(31, "1"), nullptr},
        {"32 lists round a number", lists(32, "1"), "deep line 2: values nested too deeply"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        try {
            const auto nodes = parseDescription(r.text, "deep");
            EXPECT_EQ(r.error, nullptr) << "read without an error";
            EXPECT_EQ(nodes.size(), 1u);
        } catch (const DescriptionError& e) {
            // Stops here for a row that should have been read: its error is null, and a
            // std::string must not be made from null.
            ASSERT_NE(r.error, nullptr) << e.what();
            EXPECT_EQ(std::string(e.what()), std::string("DescriptionReader::parse(): ") + r.error);
        }
    }
}

// Objects read without a root (a style's) are refused the same way, and what was made before is freed.
TEST_F(ReaderFixture, ObjectsWithoutARootRefuseASecondOfOneName) {
    const auto nodes = parseDescription(
        "object thumb: TProbe\n  object glow: TProbe\n  end\nend\nobject glow: TProbe\nend\n", "style");
    try {
        reader().readObjects(nodes, "style");
        ADD_FAILURE() << "no error";
    } catch (const DescriptionError& e) {
        const std::string expected = "style line 5: a second component called \"glow\"; the first is on line 2";
        EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
}

// The root takes its name from the text before names are resolved, so Buddy = form finds it both
// from itself and from a child. The name it had earlier is gone, and looking for it fails like any
// unknown name.
TEST_F(ReaderFixture, TheRootIsFoundByTheNameTheTextGivesIt) {
    TProbe root;
    root.setName("before");
    reader().readInto(root, R"(
object form: TProbe
  Buddy = form
  object a: TProbe
    Buddy = form
  end
end)", "test");
    ASSERT_EQ(root.childrenCount(), 1);
    EXPECT_EQ(root.buddy, &root) << "itself";
    EXPECT_EQ(static_cast<TProbe*>(root.children()[0])->buddy, &root);

    TProbe other;
    other.setName("before");
    try {
        reader().readInto(other, "object form: TProbe\n  object a: TProbe\n    Buddy = before\n  end\nend", "test");
        ADD_FAILURE() << "the root's earlier name was found";
    } catch (const DescriptionError& e) {
        EXPECT_NE(std::string(e.what()).find("test line 3: property \"Buddy\" of TProbe \"a\": no component called "
                                             "\"before\""),
                  std::string::npos)
            << e.what();
    }
}

// Children go from last to first, then what is owned but not in the tree: b before a, a followed
// by its a2 and a1, and only then looser and loose. Both a and b are children and owned as well,
// yet each may be freed only once.
TEST(ComponentTree, FreeingFreesChildrenLastFirstThenOwnedComponents) {
    log().clear();
    auto* root = new TProbe();
    root->setName("root");
    // A null parent or owner leaves out that link, which gives three cases: in the tree and owned,
    // in the tree only, owned only.
    auto make = [&](const char* n, TTreeObject* parent, TComponent* owner) {
        auto* p = new TProbe();
        p->setName(n);
        if (owner) owner->insertComponent(p);
        if (parent) p->setParent(parent);
        return p;
    };
    TProbe* a = make("a", root, root);
    make("a1", a, nullptr);  // no owner: freed as a child
    make("a2", a, nullptr);
    make("b", root, root);
    make("loose", nullptr, root);  // owned, not in the tree
    make("looser", nullptr, root);
    delete root;
    // Each entry marks where an object's destruction starts. What is owned alone goes newest first too.
    const std::vector<std::string> expected = {"free root", "free b",     "free a",    "free a2",
                                               "free a1",   "free looser", "free loose"};
    EXPECT_EQ(log(), expected);
}

// Inserting first again must change nothing: the list stays first, second, where removing and
// adding it anew would give second, first.
TEST(ComponentTree, InsertingAComponentItsOwnerHoldsKeepsItsPlace) {
    log().clear();
    TProbe owner;
    auto* first = new TProbe();
    first->setName("first");
    auto* second = new TProbe();
    second->setName("second");
    owner.insertComponent(first);
    owner.insertComponent(second);
    owner.insertComponent(first);
    EXPECT_EQ(owner.components(), (std::vector<TComponent*>{first, second}));
    EXPECT_EQ(first->owner(), &owner);
    // Moved to another owner, it leaves the first one's list.
    TProbe other;
    other.insertComponent(first);
    EXPECT_EQ(owner.components(), std::vector<TComponent*>{second});
    EXPECT_EQ(other.components(), std::vector<TComponent*>{first});
}

TEST(ComponentTree, InsertChildPutsAnObjectBehindItsSiblings) {
    TProbe root, a, b;
    a.setParent(&root);
    b.setParent(&root);
    a.setParent(nullptr);
    // With a taken out the list holds b alone; index 0 puts a ahead of it and makes root its
    // parent again.
    root.insertChild(&a, 0);
    ASSERT_EQ(root.childrenCount(), 2);
    EXPECT_EQ(root.children()[0], &a);
    EXPECT_EQ(a.parent(), &root);
    // A parent frees the children it still has, and these two stand on the stack, so they leave it
    // first.
    b.setParent(nullptr);
    a.setParent(nullptr);
}

}  // namespace
}  // namespace brasa
