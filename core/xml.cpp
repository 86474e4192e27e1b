/*
 * Reads XML text into a tree of nodes and copies, searches and frees such trees. The parser goes
 * through the text once, keeping a stack of open elements whose bottom entry is the document node;
 * text and new elements go to the top entry. Names lose their namespace prefix, and entities in
 * text and attribute values are decoded on the way in. Copying, searching and freeing use work
 * lists instead of recursion, so a deeply nested file can't exhaust the call stack. A shared count
 * of elements and attributes bounds the size of a tree.
 */
#include "core/xml.h"

#include "core/text.h"

namespace qv::xml {

// ---- Node ------------------------------------------------------------------

static void CopyShallow(const Node& from, Node& to)
{
    // Everything but the children, which the caller copies itself.
    to.name = from.name;
    to.attributes = from.attributes;
    to.text = from.text;
}

Node::Node(const Node& other)
{
    CopyShallow(other, *this);
    std::vector<std::pair<const Node*, Node*>> work{{&other, this}};
    while (!work.empty()) {
        // The pair is copied out before pop_back, which would leave a reference to it dangling.
        auto [from, to] = work.back();
        work.pop_back();
        // Filled whole before any pointer into it is taken, so never moves.
        to->children.resize(from->children.size());
        for (size_t i = 0; i < from->children.size(); i++) {
            CopyShallow(from->children[i], to->children[i]);
            work.push_back({&from->children[i], &to->children[i]});
        }
    }
}

Node& Node::operator=(const Node& other)
{
    if (this != &other) {
        // Copying first lets other be a node inside this one's own children, which the assignment
        // destroys, and leaves this node as it was if the copy runs out of memory.
        Node copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Node::~Node()
{
    // Ends the work for the emptied nodes destroyed below, whose own destructors come through here
    // too.
    if (children.empty()) return;
    std::vector<Node> pending = std::move(children);
    while (!pending.empty()) {
        Node last = std::move(pending.back());
        pending.pop_back();
        // Grandchildren move up into the flat list before their parent goes, so destructors never
        // nest with the depth of the tree.
        for (Node& child : last.children)
            pending.push_back(std::move(child));
        last.children.clear();
    }
}

const Node* Node::Find(std::string_view wanted) const
{
    std::vector<const Node*> todo;
    // Pushed last to first, so that the first child is popped first and nodes are met in document
    // order. This node's own name isn't tested. The pointer returned is into the tree and lasts
    // only while the child lists holding it don't change.
    for (size_t i = children.size(); i-- > 0;) todo.push_back(&children[i]);
    while (!todo.empty()) {
        const Node* n = todo.back();
        todo.pop_back();
        if (n->name == wanted) return n;
        for (size_t i = n->children.size(); i-- > 0;) todo.push_back(&n->children[i]);
    }
    return nullptr;
}

Node* Node::Find(std::string_view wanted)
{
    // Casting const away is allowed here because this object isn't const.
    return const_cast<Node*>(static_cast<const Node*>(this)->Find(wanted));
}

// ---- Text helpers ------------------------------------------------------------

std::string LocalName(std::string_view name)
{
    // Cuts at the first colon: "w:p" gives "p", and a name without one comes back whole.
    size_t colon = name.find(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

// Not a Unicode scalar value: the replacement character, not broken UTF-8.
static void AppendScalar(std::string& out, unsigned long cp)
{
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    AppendUtf8(out, (uint32_t)cp);
}

static int DigitValue(char c, bool hex)
{
    // Letters count only in hexadecimal, so in a decimal reference they give -1 and end the
    // number.
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends the decoded reference word (between '&' and ';'); false when the
// word is not one we know.
static bool DecodeWord(std::string_view word, std::string& out)
{
    if (word == "amp") { out += '&'; return true; }
    if (word == "lt") { out += '<'; return true; }
    if (word == "gt") { out += '>'; return true; }
    if (word == "quot") { out += '"'; return true; }
    if (word == "apos") { out += '\''; return true; }
    if (word.size() < 2 || word[0] != '#') return false;
    bool hex = word[1] == 'x' || word[1] == 'X';
    unsigned long cp = 0;
    // Reading stops at the first character that isn't a digit: "#65" gives "A", and "#x20AC"
    // builds up 2, 0x20, 0x20A, 0x20AC. With no digits cp stays 0, which is appended as U+FFFD.
    for (char c : word.substr(hex ? 2 : 1)) {
        int d = DigitValue(c, hex);
        if (d < 0) break;
        cp = cp * (hex ? 16 : 10) + (unsigned long)d;
        if (cp > 0x10FFFF) cp = 0x110000; // stays out of range, never wraps
    }
    AppendScalar(out, cp);
    return true;
}

std::string DecodeEntities(std::string_view text)
{
    if (text.find('&') == std::string_view::npos) return std::string(text);
    std::string out;
    // The result is never longer than the text: the shortest reference decoded, such as "&lt;",
    // takes 4 bytes, and a code point takes at most 4 in UTF-8. One allocation is enough.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        // A reference is "&", at most 11 more characters, then ";".
        size_t semi = text.substr(0, amp + 13).find(';', amp + 1);
        // An ampersand with no semicolon near it is plain text, so "R&D" stays as it is, and the
        // search goes on right after it.
        if (semi == std::string_view::npos) {
            out += '&';
            i = amp + 1;
            continue;
        }
        std::string_view word = text.substr(amp + 1, semi - amp - 1);
        // An unknown reference such as "&nbsp;" is kept as written, ampersand and semicolon
        // included.
        if (!DecodeWord(word, out))
            out.append(text.substr(amp, semi - amp + 1));
        i = semi + 1;
    }
    return out;
}

// ---- Parser ------------------------------------------------------------------

static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

static bool Fail(std::string* error, const char* message)
{
    // error may be null when the caller doesn't want the reason. The result is false so that a
    // caller can report and return in one statement.
    if (error) *error = message;
    return false;
}

static constexpr const char* kTooMany =
    "it holds more than 1,000,000 elements and attributes, far more than any real file";

// Attributes of a tag's text after its name, as far as they are well formed.
// Each counts in items as an element does: a tag of millions of empty
// attributes costs as much as millions of elements. False past kMostElements.
static bool ReadAttributes(std::string_view s, Node& node, size_t& items)
{
    size_t i = 0;
    for (;;) {
        while (i < s.size() && IsSpace(s[i])) i++;
        size_t eq = s.find('=', i);
        if (eq == std::string_view::npos) return true;
        size_t nameEnd = eq;
        while (nameEnd > i && IsSpace(s[nameEnd - 1])) nameEnd--;
        std::string name = LocalName(s.substr(i, nameEnd - i));
        i = eq + 1;
        while (i < s.size() && IsSpace(s[i])) i++;
        // A value without quotes ends the reading; the attributes before it are kept and this is
        // no error.
        if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) return true;
        // Only the same kind of quote closes the value, so "it's" in double quotes keeps its
        // apostrophe.
        size_t close = s.find(s[i], i + 1);
        if (close == std::string_view::npos) return true;
        // Counted before it is stored, so a total of exactly kMostElements still passes.
        if (++items > kMostElements) return false;
        node.attributes.emplace_back(std::move(name), DecodeEntities(s.substr(i + 1, close - i - 1)));
        i = close + 1;
    }
}

// Skips past the next `end`, or to the end of the text when there is none.
static size_t After(std::string_view text, size_t from, std::string_view end)
{
    size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
}

bool Parse(std::string_view text, Node& root, std::string* error)
{
    // Whatever root held is dropped first. After a failure it holds the part read so far, so
    // callers must look at the result.
    root = Node();
    root.name = "#document";
    // Pointers into the parents' child lists: a list only grows while none of
    // its children is open, so they stay valid.
    std::vector<Node*> open{&root};
    size_t pos = 0, items = 0; // elements and attributes
    while (pos < text.size()) {
        if (text[pos] != '<') {
            size_t lt = text.find('<', pos);
            if (lt == std::string_view::npos) lt = text.size();
            // Text outside every element, such as the line breaks around the root element, is
            // dropped. Pieces between children are joined: "<a>x<b/>y</a>" gives a the text "xy".
            if (open.size() > 1) open.back()->text += DecodeEntities(text.substr(pos, lt - pos));
            pos = lt;
            continue;
        }
        std::string_view rest = text.substr(pos);
        // Comments and CDATA are tested before the general "<!" below, which would end them at the
        // first ">" inside.
        if (rest.starts_with("<!--")) {
            pos = After(text, pos + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            size_t end = text.find("]]>", pos + 9);
            size_t stop = end == std::string_view::npos ? text.size() : end;
            // Taken as it stands: "&amp;" in a CDATA section stays five characters. A section that
            // is never closed runs to the end of the text.
            open.back()->text.append(text.substr(pos + 9, stop - pos - 9));
            pos = end == std::string_view::npos ? text.size() : end + 3;
        } else if (rest.starts_with("<?") || rest.starts_with("<!")) {
            pos = After(text, pos + 2, ">");
        } else {
            size_t gt = pos + 1;
            char quote = 0;
            // A ">" inside quotes doesn't end the tag, so <a t="x>y"> is read whole.
            for (; gt < text.size(); gt++) {
                char c = text[gt];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (gt >= text.size()) return Fail(error, "the file ends part way through a tag");
            std::string_view tag = text.substr(pos + 1, gt - pos - 1);
            pos = gt + 1;
            if (tag.starts_with('/')) {
                // With only the document node left on the stack there is no element to close, and
                // popping it would leave open.back() without an entry.
                if (open.size() == 1) return Fail(error, "a closing tag doesn't match");
                open.pop_back();
                continue;
            }
            bool selfClosing = tag.ends_with('/');
            // The slash goes before the name is cut, or "<br/>" would be named "br/".
            if (selfClosing) tag.remove_suffix(1);
            size_t nameEnd = 0;
            while (nameEnd < tag.size() && !IsSpace(tag[nameEnd])) nameEnd++;
            if (++items > kMostElements) return Fail(error, kTooMany);
            Node& node = open.back()->children.emplace_back();
            node.name = LocalName(tag.substr(0, nameEnd));
            if (!ReadAttributes(tag.substr(nameEnd), node, items)) return Fail(error, kTooMany);
            // A self-closing element can have no content, so it is never put on the stack.
            if (!selfClosing) open.push_back(&node);
        }
    }
    // Elements still on the stack at the end of the text were never closed.
    if (open.size() != 1) return Fail(error, "a tag isn't closed");
    return true;
}

} // namespace qv::xml
