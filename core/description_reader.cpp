/*
 * Turns description text into live components in two passes. A lexer and a one-token-lookahead
 * parser first build a plain tree of nodes. A Context that lives for one read then walks those
 * nodes depth first, creating components, applying their properties and collecting references to
 * names. The references are bound only after the whole tree exists, and loaded() runs after that.
 * Errors found on the way are raised as DescriptionError with the text's name and a line number.
 */
#include "core/description_reader.h"

#include <cctype>
#include <charconv>
#include <map>

namespace brasa {

namespace {

// For a String, text holds the contents with quotes removed and escapes resolved; for a Number it
// keeps the spelling, sign included, for messages. A default token is End, which next() relies on.
struct Token {
    enum class Kind { Ident, Number, String, Punct, End } kind = Kind::End;
    std::string text;
    double number = 0;
    int line = 0;
};

// Cuts the text into tokens on demand. Both views are kept without copying, so the text and its
// name must outlive the lexer. Line breaks are not tokens: a property may run over several lines,
// and several may share one.
class Lexer {
public:
    Lexer(std::string_view text, std::string_view what) : s_(text), what_(what) {}

    Token next() {
        skipSpace();
        Token t;
        // Taken after the blanks are skipped, so it is the line the token starts on and not that
        // of the token before.
        t.line = line_;
        // The end can be read repeatedly; each further call gives End again.
        if (pos_ >= s_.size()) return t;
        const char c = s_[pos_];
        // The cast matters because the ctype functions are undefined for negative char values. A
        // dot may continue an identifier but not start one, so Position.Z is a single token.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const size_t start = pos_;
            while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_' ||
                                        s_[pos_] == '.'))
                ++pos_;
            t.kind = Token::Kind::Ident;
            t.text = std::string(s_.substr(start, pos_ - start));
            return t;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            const char* begin = s_.data() + pos_;
            // from_chars accepts a leading minus but no plus, so a plus is stepped over here.
            const char* first = begin + (c == '+' ? 1 : 0);
            // After its one sign a number goes on with a digit or its point: not with a second sign, nor with
            // the words for infinity and not-a-number that the converter would take.
            const char* digits = begin + (c == '+' || c == '-' ? 1 : 0);
            const char* last = s_.data() + s_.size();
            if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.'))
                fail("malformed number");
            double v = 0;
            auto [end, ec] = std::from_chars(first, last, v);
            // A value out of double's range, such as 1e999, also ends here, as does a point
            // without digits.
            if (ec != std::errc() || end == first) fail("malformed number");
            // Counted from begin, not first, so that a plus is consumed too: for +2.5 the
            // conversion starts at the 2, yet pos_ moves by 4.
            pos_ += static_cast<size_t>(end - begin);
            t.kind = Token::Kind::Number;
            t.number = v;
            t.text = std::string(begin, end);
            return t;
        }
        if (c == '"') {
            ++pos_;
            std::string out;
            while (true) {
                // A string must close on its own line. Since no token can contain a line break,
                // skipSpace() is the one place that has to count lines.
                if (pos_ >= s_.size() || s_[pos_] == '\n') fail("unterminated string");
                char ch = s_[pos_++];
                // Tested before the escape is handled, so a quote written after a backslash is
                // added to the string and does not close it.
                if (ch == '"') break;
                if (ch == '\\') {
                    if (pos_ >= s_.size() || s_[pos_] == '\n') fail("unterminated string");
                    ch = s_[pos_++];
                    // Only n changes its character; an escaped quote or backslash stands for
                    // itself, and other escapes are refused. Bytes outside ASCII pass into the
                    // string unchanged.
                    if (ch == 'n') ch = '\n';
                    else if (ch != '"' && ch != '\\') fail(std::string("unknown escape \\") + ch);
                }
                out += ch;
            }
            t.kind = Token::Kind::String;
            t.text = std::move(out);
            return t;
        }
        if (std::string_view("=:[](),").find(c) != std::string_view::npos) {
            ++pos_;
            t.kind = Token::Kind::Punct;
            t.text = std::string(1, c);
            return t;
        }
        fail(std::string("unexpected character '") + (std::isprint(static_cast<unsigned char>(c)) ? std::string(1, c) : "\\x" + hex(c)) + "'");
    }

    // Uses the line the lexer has reached. The parser calls failAt() with its token's own line
    // instead.
    [[noreturn]] void fail(const std::string& msg) const { failAt(line_, msg); }
    [[noreturn]] void failAt(int line, const std::string& msg) const {
        throw DescriptionError("DescriptionReader::parse(): " + std::string(what_) + " line " + std::to_string(line) +
                               ": " + msg);
    }

private:
    // Two lower-case digits, high half first: the byte 195 gives 12 and 3, so c3.
    static std::string hex(char c) {
        const char* d = "0123456789abcdef";
        const auto u = static_cast<unsigned char>(c);
        return {d[u >> 4], d[u & 15]};
    }
    // Also skips comments, which run from # to the end of the line. The line break itself is left
    // for the next turn of the loop, which counts it. A # inside quotes never gets here, as next()
    // reads strings whole.
    void skipSpace() {
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == '#') {
                while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
    }

    std::string_view s_;
    std::string_view what_;
    size_t pos_ = 0;
    int line_ = 1;
};

// Recursive descent over the lexer with one token of lookahead: tok_ is the token not yet
// consumed, and each parse method leaves it on the first token after its construct. The first
// token is read in the constructor, so construction can already throw.
class Parser {
public:
    Parser(std::string_view text, std::string_view what) : lex_(text, what) { advance(); }

    std::vector<DescriptionNode> parseFile() {
        std::vector<DescriptionNode> nodes;
        while (tok_.kind != Token::Kind::End) nodes.push_back(parseObject());
        return nodes;
    }

private:
    void advance() { tok_ = lex_.next(); }
    bool isPunct(const char* p) const { return tok_.kind == Token::Kind::Punct && tok_.text == p; }
    void expectPunct(const char* p, const char* where) {
        if (!isPunct(p)) lex_.failAt(tok_.line, std::string("expected '") + p + "' " + where + ", found " + show());
        advance();
    }
    std::string show() const {
        switch (tok_.kind) {
        case Token::Kind::End: return "the end of the text";
        case Token::Kind::String: return "\"" + tok_.text + "\"";
        default: return "'" + tok_.text + "'";
        }
    }
    std::string expectIdent(const char* what) {
        if (tok_.kind != Token::Kind::Ident) lex_.failAt(tok_.line, std::string("expected ") + what + ", found " + show());
        // Copied before advance() replaces the token.
        std::string s = tok_.text;
        advance();
        return s;
    }

    DescriptionNode parseObject() {
        DescriptionNode node;
        node.line = tok_.line;
        if (tok_.kind != Token::Kind::Ident || tok_.text != "object")
            lex_.failAt(tok_.line, "expected 'object', found " + show());
        advance();
        // The words object and end are special only where a block's next entry is expected; here
        // they would pass as ordinary names.
        node.name = expectIdent("a component name");
        expectPunct(":", "after the component name");
        node.className = expectIdent("a class name");
        // Bounds the recursion here and in Context::create(), which follows the same nesting. 64
        // levels pass and the 65th is refused; siblings do not add up, because the count drops
        // again at each end.
        if (++depth_ > 64) lex_.failAt(node.line, "objects nested too deeply");
        while (true) {
            if (tok_.kind == Token::Kind::End)
                lex_.failAt(tok_.line, "missing 'end' for object " + node.name + " of line " + std::to_string(node.line));
            if (tok_.kind == Token::Kind::Ident && tok_.text == "end") {
                advance();
                break;
            }
            if (tok_.kind == Token::Kind::Ident && tok_.text == "object") {
                node.children.push_back(parseObject());
                continue;
            }
            // Repeated keys are not refused: both are kept and later applied in the order written.
            DescriptionNode::Property p;
            p.line = tok_.line;
            p.key = expectIdent("a property name, 'object' or 'end'");
            expectPunct("=", "after property " + p.key);
            p.value = parseValue();
            node.properties.push_back(std::move(p));
        }
        --depth_;
        return node;
    }

    // Takes messages put together at run time; the string lives until the call returns, so passing
    // on its pointer is sound.
    void expectPunct(const char* p, const std::string& where) { expectPunct(p, where.c_str()); }

    PropertyValue parseValue() {
        PropertyValue v;
        // Items count as a level of their own: [[1]] reaches 3. So 31 brackets around a number
        // pass, and 32 do not.
        if (++valueDepth_ > 32) lex_.failAt(tok_.line, "values nested too deeply");
        switch (tok_.kind) {
        case Token::Kind::Number:
            v.kind = PropertyValue::Kind::Number;
            v.number = tok_.number;
            advance();
            break;
        case Token::Kind::String:
            v.kind = PropertyValue::Kind::String;
            v.text = tok_.text;
            advance();
            break;
        case Token::Kind::Ident:
            // The bare word asset is reserved as a value and must be followed by a quoted name in
            // parentheses.
            if (tok_.text == "asset") {
                advance();
                expectPunct("(", "after asset");
                if (tok_.kind != Token::Kind::String)
                    lex_.failAt(tok_.line, "expected a file name in quotes after asset(, found " + show());
                v.kind = PropertyValue::Kind::Asset;
                v.text = tok_.text;
                advance();
                expectPunct(")", "after the file name");
            } else {
                // Words are not interpreted here: Client and xFF393939 both arrive as Ident with
                // their spelling, and the component's setProperty() decides what they mean.
                v.kind = PropertyValue::Kind::Ident;
                v.text = tok_.text;
                advance();
            }
            break;
        case Token::Kind::Punct:
            if (isPunct("[") || isPunct("(")) {
                // Chosen before advance(), while tok_ is still the opening bracket. The closing
                // one must be of the same shape, though both shapes give the same kind of list.
                const char* close = isPunct("[") ? "]" : ")";
                advance();
                v.kind = PropertyValue::Kind::List;
                if (!isPunct(close)) {
                    while (true) {
                        // An empty list is allowed but a trailing comma is not: after the comma in
                        // [1,] this call meets the bracket and fails for want of a value.
                        v.items.push_back(parseValue());
                        if (isPunct(close)) break;
                        expectPunct(",", "between list items");
                    }
                }
                advance();
                break;
            }
            // Other punctuation is no more a value than the end of the text, so both share one
            // error.
            [[fallthrough]];
        case Token::Kind::End:
            lex_.failAt(tok_.line, "expected a value, found " + show());
        }
        --valueDepth_;
        return v;
    }

    Lexer lex_;
    Token tok_;
    int depth_ = 0;
    int valueDepth_ = 0;
};

}  // namespace

std::vector<DescriptionNode> parseDescription(std::string_view text, std::string_view what) {
    return Parser(text, what).parseFile();
}

// The state of one read: names seen, references waiting, components made and the property being
// applied. Components reach it as their LoadContext from setProperty(). It must not outlive the
// reader or the text's name, which it only refers to.
class DescriptionReader::Context : public LoadContext {
public:
    Context(DescriptionReader& r, std::string_view what) : r_(r), what_(what) {}

    void resolveLater(const std::string& name, std::function<void(TComponent*)> bind) override {
        // Stores the place of the current property with the request, because by the time finish()
        // finds the name missing, line_ and where_ have moved on.
        fixups_.push_back({name, std::move(bind), line_, where_});
    }
    Method findMethod(const std::string& name) override {
        Method m = r_.methods_ ? r_.methods_(name) : Method{};
        // A missing finder and a finder that returns an empty function end in the same error. It
        // carries no position; applyProperties() adds that.
        if (!m) throw DescriptionError("no handler called \"" + name + "\"");
        return m;
    }
    std::span<const std::uint8_t> asset(const std::string& name) override {
        if (!r_.assets_) throw DescriptionError("no embedded files available for \"" + name + "\"");
        try {
            return r_.assets_(name);
        } catch (const DescriptionError&) {
            throw;
        } catch (const std::exception& e) {
            throw DescriptionError(e.what());
        }
    }

    std::shared_ptr<const Image> image(const std::string& name) override {
        // Unlike asset(), a missing source gives null and not an exception.
        if (!r_.images_) return nullptr;
        try {
            return r_.images_(name);
        } catch (const DescriptionError&) {
            throw;
        } catch (const std::exception& e) {
            throw DescriptionError(e.what());
        }
    }

    std::function<std::shared_ptr<const Image>()> imageDecoder(const std::string& name) override {
        if (!r_.again_) return {};
        // Captures copies of the function and the name, so the result stays callable after this
        // context and the reader are gone.
        return [again = r_.again_, name] { return again(name); };
    }

    [[noreturn]] void fail(int line, const std::string& where, const std::string& msg) const {
        throw DescriptionError("DescriptionReader::read(): " + std::string(what_) + " line " + std::to_string(line) +
                               ": " + where + msg);
    }

    void applyProperties(TComponent& c, const DescriptionNode& node) {
        for (const auto& p : node.properties) {
            line_ = p.line;
            // Ends in a colon and a space because fail() puts the message straight after it.
            where_ = "property \"" + p.key + "\" of " + c.className() + " \"" + c.name() + "\": ";
            try {
                c.setProperty(p.key, p.value, *this);
            } catch (const DescriptionError& e) {
                fail(p.line, where_, e.what());
            } catch (const std::exception& e) {
                fail(p.line, where_, e.what());
            }
        }
    }

    // Makes one component and its subtree. The owner is handed down unchanged to every level,
    // while the parent is the enclosing object.
    TTreeObject* create(const DescriptionNode& node, TTreeObject* parent, TComponent* owner) {
        // Refused before anything is made: names bind references, and one name for two components would bind
        // them to whichever the lookup met first.
        if (const auto it = byName_.find(node.name); it != byName_.end())
            fail(node.line, "", "a second component called \"" + node.name + "\"; the first is on line " +
                                    std::to_string(it->second.line));
        TComponent* c = r_.classes_.create(node.className);
        if (!c) fail(node.line, "", "unknown class \"" + node.className + "\" for object \"" + node.name + "\"");
        auto* obj = dynamic_cast<TTreeObject*>(c);
        if (!obj) {
            // Nothing owns the component yet, so it has to be freed before fail() throws.
            delete c;
            fail(node.line, "", "class \"" + node.className + "\" cannot stand in the object tree");
        }
        obj->setName(node.name);
        if (owner) owner->insertComponent(obj);
        if (parent) obj->setParent(parent);
        // Recorded before the hook and the properties run, since either may throw and
        // readObjects() finds what to free through this list.
        created_.push_back(obj);
        claimName(node.name, node.line, obj);
        if (r_.created_) {
            try {
                r_.created_(obj);
            } catch (const std::exception& e) {
                fail(node.line, "object \"" + node.name + "\": ", e.what());
            }
        }
        // The children do not exist yet, so a property that refers to one has to go through
        // resolveLater().
        applyProperties(*obj, node);
        for (const auto& child : node.children) create(child, obj, owner);
        return obj;
    }

    // Records the component a name finds. The top-level object claims its own before its children are made, so
    // that none of them takes it too.
    void claimName(const std::string& name, int line, TComponent* c) { byName_.emplace(name, Named{c, line}); }

    // Binds every reference before the first loaded() runs, so a component can use its links there
    // whatever the order of creation.
    void finish() {
        for (auto& f : fixups_) {
            auto it = byName_.find(f.name);
            if (it == byName_.end()) fail(f.line, f.where, "no component called \"" + f.name + "\"");
            try {
                f.bind(it->second.component);
            } catch (const std::exception& e) {
                fail(f.line, f.where, e.what());
            }
        }
        for (TComponent* c : created_) c->loaded();
    }

    // In creation order, each parent before its children. The list does not own them, and the root
    // given to readInto() is not in it.
    std::vector<TComponent*> created_;

private:
    struct Fixup {
        std::string name;
        std::function<void(TComponent*)> bind;
        int line;
        std::string where;
    };
    DescriptionReader& r_;
    std::string_view what_;
    struct Named {
        TComponent* component;
        int line;
    };
    std::vector<Fixup> fixups_;
    std::map<std::string, Named> byName_;
    int line_ = 0;
    std::string where_;
};

// Returns the error and leaves the throwing to the caller.
DescriptionError missingComponent(std::string_view what, std::string_view name, std::string_view className,
                                  std::string_view user) {
    return DescriptionError("DescriptionReader::read(): " + std::string(what) + ": no component called \"" +
                            std::string(name) + "\" (a " + std::string(className) + "), which " + std::string(user) +
                            " needs");
}

// The registry is kept by reference and must outlive the reader; the functions are held by value.
DescriptionReader::DescriptionReader(const ClassRegistry& classes, AssetProvider assets, MethodFinder methods,
                                     CreatedHook created)
    : classes_(classes), assets_(std::move(assets)), methods_(std::move(methods)), created_(std::move(created)) {}

void DescriptionReader::readInto(TTreeObject& root, std::string_view text, std::string_view what) {
    // The whole text is parsed first, so a syntax error leaves root untouched. A later failure
    // undoes nothing: components already made stay attached to root.
    const auto nodes = parseDescription(text, what);
    Context ctx(*this, what);
    if (nodes.size() != 1) ctx.fail(nodes.empty() ? 1 : nodes[1].line, "", "expected exactly one top-level object");
    const DescriptionNode& top = nodes.front();
    if (top.className != root.className())
        ctx.fail(top.line, "", "expected the top-level object to be a " + std::string(root.className()) + ", found " +
                                   top.className);
    root.setName(top.name);
    ctx.claimName(top.name, top.line, &root);
    ctx.applyProperties(root, top);
    for (const auto& child : top.children) ctx.create(child, &root, &root);
    ctx.finish();
    // The root comes last, although it was named first. TForm::loaded() builds its background from
    // its style book, which by now is bound and has had its own loaded().
    root.loaded();
}

std::vector<TTreeObject*> DescriptionReader::readObjects(const std::vector<DescriptionNode>& nodes,
                                                        std::string_view what, TComponent* owner) {
    // One context serves all the nodes, so names must be unique across them, and an object may
    // refer to one under another node.
    Context ctx(*this, what);
    std::vector<TTreeObject*> out;
    try {
        for (const auto& n : nodes) out.push_back(ctx.create(n, nullptr, owner));
        ctx.finish();
    } catch (...) {
        // Top-level objects have no parent to free them, and the one that failed half way is not in `out` yet.
        // Children come after their parent in created_, so going backwards never touches a freed object.
        for (auto it = ctx.created_.rbegin(); it != ctx.created_.rend(); ++it)
            if (!static_cast<TTreeObject*>(*it)->parent()) delete *it;
        throw;
    }
    return out;
}

}  // namespace brasa
