// The styles part: document defaults, the styles by id, and a style's
// properties along its basedOn chain.
#include "core/text.h"
#include "word/reading.h"

namespace qv::wordlayout {

// The first child that is named so or holds such an element below it.
static const xml::Node* FirstHolding(const xml::Node& node, std::string_view name)
{
    for (const xml::Node& child : node.children) {
        if (child.name == name) return &child;
        if (const xml::Node* below = child.Find(name)) return below;
    }
    return nullptr;
}

void ReadStyles(WordDocument& document)
{
    const std::string* bytes = FindPart(document, "word/styles.xml");
    xml::Node root;
    if (!bytes || !xml::Parse(*bytes, root)) return;
    const xml::Node* styles = Child(root, "styles");
    if (!styles) return;
    if (const xml::Node* defaults = Child(*styles, "docDefaults")) {
        if (const xml::Node* rPr = FirstHolding(*defaults, "rPr")) {
            if (const xml::Node* sz = Child(*rPr, "sz")) document.defaultSize = HalfPoints(Value(*sz, "val"));
            // A font given only through the theme leaves the default.
            if (const xml::Node* fonts = Child(*rPr, "rFonts"); fonts && !Value(*fonts, "ascii").empty())
                document.defaultFont = Value(*fonts, "ascii");
        }
        if (const xml::Node* pPr = FirstHolding(*defaults, "pPr"))
            if (const xml::Node* spacing = Child(*pPr, "spacing"); spacing && Attribute(*spacing, "after"))
                document.spaceAfter = Twips(Value(*spacing, "after"));
    }
    for (const xml::Node& child : styles->children)
        if (child.name == "style") ReadStyle(document, child);
}

void ReadStyle(WordDocument& document, const xml::Node& element)
{
    StyleInfo style;
    if (const xml::Node* basedOn = Child(element, "basedOn")) style.basedOn = Value(*basedOn, "val");
    if (const xml::Node* name = Child(element, "name")) {
        std::string n = ToLower(std::string(Value(*name, "val")));
        style.heading = n.starts_with("heading") || n == "title" || n == "subtitle";
    }
    if (const xml::Node* rPr = Child(element, "rPr")) {
        if (const xml::Node* sz = Child(*rPr, "sz")) style.size = HalfPoints(Value(*sz, "val"));
        if (const xml::Node* b = Child(*rPr, "b")) style.bold = IsOn(Value(*b, "val")) ? 1 : 0;
        if (const xml::Node* fonts = Child(*rPr, "rFonts")) style.font = Value(*fonts, "ascii");
    }
    if (const xml::Node* pPr = Child(element, "pPr"))
        if (const xml::Node* jc = Child(*pPr, "jc")) style.align = Alignment(Value(*jc, "val"));

    if (Value(element, "type") == "paragraph" && Value(element, "default") == "1") {
        // The default paragraph style wins over the document defaults read before it.
        if (style.size > 0) document.defaultSize = style.size;
        if (!style.font.empty()) document.defaultFont = style.font;
    }
    document.styles[std::string(Value(element, "styleId"))] = std::move(style);
}

StyleInfo WordDocument::ResolveStyle(const std::string& id) const
{
    StyleInfo out;
    std::string current = id;
    // Ten links at most, so a chain that loops ends.
    for (int links = 0; links < 10 && !current.empty(); links++) {
        auto it = styles.find(current);
        if (it == styles.end()) break;
        const StyleInfo& s = it->second;
        if (out.size == 0) out.size = s.size;
        if (out.bold < 0) out.bold = s.bold;
        if (out.align < 0) out.align = s.align;
        if (out.font.empty()) out.font = s.font;
        out.heading = out.heading || s.heading;
        current = s.basedOn;
    }
    return out;
}

} // namespace qv::wordlayout
