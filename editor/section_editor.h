// Writing in a section on the laid-out page: where the caret can stand, how
// the keys move it over the section's marked-up text, and the words that
// typing turns into markup. Positions are byte offsets into that UTF-8 text.
// Nothing here knows the application: it works on the page's pieces, the
// caret stops and the text it is given.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/styled_runs.h"

namespace qv {
struct ReportPupil;
}

namespace qv::editor {

// One laid-out piece of the section's text as the page shows it (page units).
// A plain-text piece's text maps byte for byte onto its source range.
struct LaidPiece {
    float x = 0, y = 0, w = 0, h = 0;
    int32_t font = -1;
    float size = 0;
    std::string_view text;
    uint64_t begin = 0, end = 0;
    bool atomic = false;    // a code or field's text: one unit
    bool element = false;   // a symbol or picture, no text
    bool lineBreak = false; // a line break of the source
    bool tab = false;       // a tab: as wide as the page made it, one unit
};

// The section's text box: its left edge, top and line height.
struct TextBox {
    float left = 0, top = 0, lineHeight = 0;
};

struct CaretPlace {
    uint64_t offset = 0;
    float x = 0, y = 0, height = 0;
};

struct Point {
    float x = 0, y = 0;
};

// Width in em of UTF-8 text in a page font.
using TextWidth = std::function<float(int32_t font, std::string_view text)>;

// A stored caret or anchor (negative: none) as an offset inside the text.
inline uint64_t ClampedOffset(int offset, uint64_t length)
{
    return offset <= 0 ? 0 : (uint64_t(offset) < length ? uint64_t(offset) : length);
}

// Every place the caret can be drawn, sorted by offset (equal offsets keep
// their order, so at a line break the caret shows at the next line's start).
std::vector<CaretPlace> BuildCaretPlaces(const std::vector<LaidPiece>& pieces, TextBox box, uint64_t textLength,
                                         const TextWidth& width);
// The place of the caret: the first at its offset, else the last before it,
// else the first of all.
CaretPlace CaretPlaceOf(const std::vector<CaretPlace>& places, uint64_t caret);
// The caret offset for a screen point, the page's top-left corner at origin.
uint64_t PlaceAt(Point origin, float scale, const std::vector<CaretPlace>& places, Point point);
// The places whose y equals y exactly, in order.
std::vector<CaretPlace> PlacesOnLine(const std::vector<CaretPlace>& places, float y);
// The caret moved to the line above (direction -1) or below (+1), nearest
// wantX; none when there is no line that way.
std::optional<uint64_t> PlaceOnNextLine(const std::vector<CaretPlace>& places, uint64_t caret, float wantX,
                                        int direction);
// The first and the last place of the caret's line.
uint64_t LineStart(const std::vector<CaretPlace>& places, uint64_t caret);
uint64_t LineEnd(const std::vector<CaretPlace>& places, uint64_t caret);

// Moving by caret stops, so codes and fields go whole. PrevStop: the begin
// of the last stop ending at or before pos (0 when none); NextStop: the end
// of the first stop beginning at or after pos (length when none).
uint64_t PrevStop(const std::vector<markup::CaretStop>& stops, uint64_t pos);
uint64_t NextStop(const std::vector<markup::CaretStop>& stops, uint64_t pos, uint64_t length);
// The stop that Backspace (before pos) or Delete (after pos) removes.
std::optional<markup::CaretStop> StopBefore(const std::vector<markup::CaretStop>& stops, uint64_t pos);
std::optional<markup::CaretStop> StopAfter(const std::vector<markup::CaretStop>& stops, uint64_t pos);
// Ctrl+Left and Ctrl+Right.
uint64_t PrevWordStart(const std::vector<markup::CaretStop>& stops, std::string_view text, uint64_t position);
uint64_t WordEnd(const std::vector<markup::CaretStop>& stops, std::string_view text, uint64_t position);
// The word a double click at pos selects: [begin, end).
std::pair<uint64_t, uint64_t> WordAround(const std::vector<markup::CaretStop>& stops, std::string_view text,
                                         uint64_t pos);

// Bytes a typed word is made of: ASCII letters and digits, ' - _ and the
// grave accent, and every byte of a character beyond ASCII.
bool IsWordByte(char c);
// [begin, end) with the bytes that are not word bytes taken off both ends.
std::pair<uint64_t, uint64_t> TrimToWord(std::string_view text, uint64_t begin, uint64_t end);
// A pronoun code with one slash such as "[he/she]", "[=His/Her]".
bool IsPronounCode(std::string_view code);
// No caret stop begins before offset: nothing shows before it in the section.
bool NothingBefore(const std::vector<markup::CaretStop>& stops, uint64_t offset);

// Typing a character that ends a word (a blank, TAB, line feed or one of
// ! " , . : ; ?) right after a name or pronoun: the word's range and the
// markup that replaces it. None for any other character or word.
struct WordToMarkup {
    uint64_t begin = 0, end = 0;
    std::string markup;
};
std::optional<WordToMarkup> TypedWordMarkup(std::string_view text, uint64_t caret, char typed,
                                            const std::vector<markup::CaretStop>& stops, const ReportPupil* pupil);

// The characters a keyboard queued, as valid UTF-8: control characters
// (below U+0020, and U+007F) left out, a high and a low surrogate joined into
// the one character they make, and anything else that is no character
// (a lone surrogate, past U+10FFFF) written as U+FFFD.
std::string TypedCharacters(const std::vector<uint32_t>& codePoints);

// Rectangles (x0, y0, x1, y1 in page units) that show the selection [from, to).
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
std::vector<Box> SelectionBoxes(const std::vector<LaidPiece>& pieces, uint64_t from, uint64_t to,
                                const TextWidth& width);

} // namespace qv::editor
