// Marked-up text read for one pupil into styled runs: text with its style
// and colour, fields, elements and line breaks, each remembering the bytes
// of the marked-up text it came from, so that the caret can map back.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/markup_context.h"

namespace qv::markup {

enum StyleBit : uint8_t { kBold = 1, kItalic = 2, kUnderline = 4, kStrike = 8 };

// Element kinds (0 is text, a field or a line break).
enum ElementKind : uint8_t {
    kSymbol = 1, kAlignRight = 2, kAlignCentre = 3, kAlignEnd = 4, kPageNumber = 5, kPageNumberNext = 6,
    kFont = 7, kFontEnd = 8, kPicture = 9, kPortrait = 10, kSignature = 11, kRaw = 12, kGrades = 13,
    kGrid = 14,
};

struct Run {
    std::string text;     // empty for elements and line breaks; a raw block's own text
    uint8_t style = 0;    // StyleBit set
    uint32_t colour = 0;  // 0 none, 1 black, else 0xRRGGBB
    bool nameOrPronoun = false;
    bool newline = false;
    uint64_t sourceBegin = 0; // [begin, end) of the marked-up text
    uint64_t sourceEnd = 0;
    bool atomic = false;  // one code, edited as one unit
    uint8_t kind = 0;
    std::string argument;
};

struct CaretStop {
    uint64_t begin = 0;
    uint64_t end = 0;
    bool atomic = false;
};

// Made on the stack for one text; keeps no state beyond itself.
struct RunBuilder {
    explicit RunBuilder(const MarkupContext& c) : context(c) {}

    const MarkupContext& context;
    std::vector<Run> runs;
    uint8_t style = 0;
    uint32_t colour = 0;
    int mentions = 0; // names and pronouns since the text's start or the last line break
    uint64_t codeBegin = 0;
    uint64_t codeEnd = 0;
    // When set, the text as it reads goes here instead of into runs (what
    // PlainText gives, without making the runs).
    std::string* plain = nullptr;

    void Parse(std::string_view text);
    void AddText(std::string_view piece, uint64_t offset);
    // Returns whether a run was added to or made.
    bool AddField(std::string_view text, bool nameOrPronoun);
    void AddElement(uint8_t kind, std::string argument);
    // code is the text between the brackets, rest the text after ']'; returns
    // how many bytes of rest the code takes (only a raw block takes any).
    size_t Code(std::string_view code, std::string_view rest);
    // A pronoun choice such as He/She, with the first-mention rule.
    void Pronoun(std::string_view code);
};

// The runs of a text for a context.
std::vector<Run> BuildRuns(std::string_view text, const MarkupContext& context);
// The text as it reads: fields filled in, codes gone, "\n" for line breaks.
std::string PlainText(std::string_view text, const MarkupContext& context);
int CountWords(const std::vector<Run>& runs);
std::vector<CaretStop> CaretStops(const std::vector<Run>& runs);
// Bytes of the UTF-8 character at text[at]: 1 for any byte that doesn't
// start a whole, well-formed sequence there.
size_t CharacterLength(std::string_view text, size_t at);

} // namespace qv::markup
