// The small text helpers of the Word model and its table cells.
#include "word/word_document.h"

#include "core/text.h"

namespace qv::wordlayout {

// Cleans up text for the Word model and answers what a cell says, with Trim underneath both of a
// cell's text forms and its test for emptiness.
std::string Trim(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    constexpr std::string_view nbsp = "\xC2\xA0";
    while (text.ends_with(nbsp)) text.remove_suffix(2);
    while (text.starts_with(nbsp)) text.remove_prefix(2);
    return std::string(text);
}

bool ParseHexColour(std::string_view text, uint32_t& colour)
{
    if (text.size() != 6) return false;
    uint32_t value = 0;
    for (char c : text) {
        int d = HexDigitValue(c);
        if (d < 0) return false;
        value = value << 4 | (uint32_t)d;
    }
    // Written only after all six digits passed, so a bad one leaves the caller's colour alone.
    colour = value;
    return true;
}

std::string Cell::Text() const
{
    std::string out;
    for (const Paragraph& p : paragraphs) {
        std::string t = Trim(p.text);
        if (t.empty()) continue;
        if (!out.empty()) out += '\n';
        out += t;
    }
    return out;
}

std::string Cell::PlainText() const
{
    std::string out;
    // Blank paragraphs add their space too: "A", "" and "B" give "A  B" with two spaces, and the
    // last Trim removes the one at the end.
    for (const Paragraph& p : paragraphs) out += Trim(p.literal) + ' ';
    return Trim(out);
}

bool Cell::IsEmpty() const
{
    for (const Paragraph& p : paragraphs)
        if (p.reportField) return false;
    // Both forms are needed: a paragraph with just a merge field has no typed text but may show
    // markup.
    return PlainText().empty() && Text().empty();
}

} // namespace qv::wordlayout
