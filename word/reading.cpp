/*
 * Gives the walkers their lookups, turns Word's units into tenths of a millimetre or points, and
 * limits how deep they go. Every length passes through ReadDecimal and RoundLength, so missing or
 * absurd numbers still give a usable int. The depth counts live in the document, so all walkers
 * share one limit.
 */
#include "word/reading.h"

#include <cmath>
#include <limits>

namespace qv::wordlayout {

const xml::Node* Child(const xml::Node& node, std::string_view name)
{
    for (const xml::Node& child : node.children)
        if (child.name == name) return &child;
    return nullptr;
}

const std::string* Attribute(const xml::Node& node, std::string_view name)
{
    for (const auto& [key, value] : node.attributes)
        if (key == name) return &value;
    return nullptr;
}

std::string_view Value(const xml::Node& node, std::string_view name)
{
    const std::string* value = Attribute(node, name);
    return value ? std::string_view(*value) : std::string_view();
}

double ReadDecimal(std::string_view text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    double value = 0;
    // Stops at the first character that isn't a digit, so a unit after the number is ignored;
    // exponents aren't read.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) value = value * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (i++; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++, scale /= 10) value += (text[i] - '0') * scale;
    }
    if (!std::isfinite(value)) value = 0; // hundreds of digits
    return negative ? -value : value;
}

int RoundLength(double value)
{
    // Word's own lengths fit easily; a silly one is held at the edge of int.
    constexpr double limit = std::numeric_limits<int>::max();
    // Written as a negated test so that a NaN is caught here too and never reaches lround.
    if (!(value < limit)) return std::numeric_limits<int>::max();
    if (!(value > -limit)) return -std::numeric_limits<int>::max();
    return (int)std::lround(value);
}

// An inch is 1440 twips or 914400 EMU, and 254 tenths of a millimetre: "720" twips give 127.
int Twips(std::string_view text) { return RoundLength(ReadDecimal(text) * 254 / 1440); }
int Emu(std::string_view text) { return RoundLength(ReadDecimal(text) * 254 / 914400); }
float HalfPoints(std::string_view text) { return (float)(ReadDecimal(text) * 0.5); }

int Alignment(std::string_view jc)
{
    if (jc == "center") return 1;
    if (jc == "right" || jc == "end") return 2;
    return 0;
}

bool IsOn(std::string_view val) { return val != "0" && val != "false"; }

Descent::Descent(WordDocument& document, bool box) : document_(document), box_(box)
{
    entered_ = document.depth < WordDocument::kMaxDepth && (!box || document.nesting < WordDocument::kMaxNesting);
    if (!entered_) return;
    document.depth++;
    if (box) document.nesting++;
}

Descent::~Descent()
{
    // A refused level was never counted, so it mustn't be taken off.
    if (!entered_) return;
    document_.depth--;
    if (box_) document_.nesting--;
}

void ReadTextBox(WordDocument& document, const xml::Node& content, std::vector<Paragraph>& out)
{
    // Set before the depth check, so the document is marked even when the box is too deep to read.
    document.hasTextBoxes = true;
    Descent in(document, true);
    if (!in.Entered()) return;
    std::vector<Block> blocks;
    ReadBlocks(document, content, blocks);
    for (Block& block : blocks)
        if (block.kind == Block::Paragraph) out.push_back(std::move(block.paragraph));
}

} // namespace qv::wordlayout
