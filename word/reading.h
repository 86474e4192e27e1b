// What the readers of the Word document share: element and attribute
// lookups, Word's units, and the guard that keeps the walkers off the end of
// the stack.
#pragma once
#include <string>
#include <string_view>

#include "core/xml.h"
#include "word/word_document.h"

namespace qv::wordlayout {

// The first direct child of that local name, or null.
const xml::Node* Child(const xml::Node& node, std::string_view name);
// The attribute's value; null when it isn't there.
const std::string* Attribute(const xml::Node& node, std::string_view name);
// The attribute's value, empty when it isn't there.
std::string_view Value(const xml::Node& node, std::string_view name);

// The decimal number at the start of the text; 0 when none is there.
double ReadDecimal(std::string_view text);
// Rounded to the nearest whole number, halves away from zero, within int.
int RoundLength(double value);
// Twentieths of a point, English Metric Units, half-points.
int Twips(std::string_view text);
int Emu(std::string_view text);
float HalfPoints(std::string_view text);

// 1 for "center", 2 for "right" or "end", 0 for anything else.
int Alignment(std::string_view jc);
// A bold flag or a page break property: off only when "0" or "false".
bool IsOn(std::string_view val);

// One level deeper for as long as it lives; Entered() is false once the
// document is as deep as it may go, and then nothing below is read.
class Descent {
public:
    Descent(WordDocument& document, bool box = false);
    ~Descent();
    Descent(const Descent&) = delete;
    Descent& operator=(const Descent&) = delete;
    bool Entered() const { return entered_; }

private:
    WordDocument& document_;
    bool box_;
    bool entered_;
};

// The paragraph blocks of a text box's contents; its tables are dropped.
void ReadTextBox(WordDocument& document, const xml::Node& content, std::vector<Paragraph>& out);

} // namespace qv::wordlayout
