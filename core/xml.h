// A small, forgiving XML reader: elements, attributes and text only. Namespace
// prefixes are dropped; comments, processing instructions and declarations
// are skipped. Enough for the parts of a Word document.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv::xml {

struct Node {
    std::string name; // local name: "w:p" gives "p"
    std::vector<std::pair<std::string, std::string>> attributes; // decoded values
    std::string text; // character data directly inside, pieces joined as found
    std::vector<Node> children;

    Node() = default;
    // Copying and destroying walk the tree without recursion, so a document
    // nested a million deep can't run the stack out.
    Node(const Node& other);
    Node& operator=(const Node& other);
    Node(Node&&) noexcept = default;
    Node& operator=(Node&&) noexcept = default;
    ~Node();

    // The first element below this one (never itself) with exactly this name,
    // depth first in document order.
    const Node* Find(std::string_view name) const;
    Node* Find(std::string_view name);
};

// The most elements and attributes together a text may hold: a real
// document or transfer file has far fewer, and each takes a hundred bytes
// or more read.
inline constexpr size_t kMostElements = 1000000;

// Fills root (a "#document" node whose children are the top-level elements).
// False when the text is badly formed or holds more than kMostElements
// elements and attributes;
// *error then gets a lower-case message to follow the caller's own words,
// and root holds what was read so far.
bool Parse(std::string_view text, Node& root, std::string* error = nullptr);

// The part after the first ':', or the whole name.
std::string LocalName(std::string_view name);

// Decodes &amp; &lt; &gt; &quot; &apos; and numeric references; anything
// else is copied unchanged.
std::string DecodeEntities(std::string_view text);

} // namespace qv::xml
