/*
 * Links byte offsets in a section's text to positions on the page. The laid-out pieces are first
 * turned into a list of caret places sorted by offset; drawing the caret, clicks and moves between
 * lines then work from that list. Moves along the text use caret stops instead, which must be in
 * text order, so that a code is crossed in one step. The remaining functions deal with words and
 * typing: they find word limits, offer markup for a name just typed and turn keyboard input into
 * UTF-8. No state is kept between calls, so places and stops have to match the text passed with
 * them.
 */
#include "editor/section_editor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/markup_text.h"
#include "editor/words_to_markup.h"

namespace qv::editor {

namespace {

using markup::CaretStop;

// Width in page units of the first n bytes of a piece's text.
float Prefix(const LaidPiece& piece, size_t n, const TextWidth& width)
{
    // width answers in em, so the result is multiplied by the piece's size to give page units.
    // Without a width function each prefix measures 0.
    n = std::min(n, piece.text.size());
    if (n == 0 || !width)
        return 0;
    return width(piece.font, piece.text.substr(0, n)) * piece.size;
}

bool Whole(const LaidPiece& piece) { return piece.atomic || piece.element || piece.tab; }

bool SpaceAt(std::string_view text, uint64_t at)
{
    return at < text.size() && markup::IsAsciiSpace(text[size_t(at)]);
}

} // namespace

std::vector<CaretPlace> BuildCaretPlaces(const std::vector<LaidPiece>& pieces, TextBox box, uint64_t textLength,
                                         const TextWidth& width)
{
    std::vector<CaretPlace> places;
    for (const LaidPiece& piece : pieces) {
        // A break gives two places: its begin at the end of the line it closes, and its end at the
        // left edge one line lower. The second lets the caret stand on a new line that has no text
        // yet.
        if (piece.lineBreak) {
            places.push_back({piece.begin, piece.x, piece.y, piece.h});
            places.push_back({piece.end, box.left, piece.y + piece.h, piece.h});
        } else if (Whole(piece)) {
            places.push_back({piece.begin, piece.x, piece.y, piece.h});
            places.push_back({piece.end, piece.x + piece.w, piece.y, piece.h});
        } else {
            // Adds a place before each character and one after the last, so the test for the end
            // comes after the push. An empty piece still gets one place.
            for (size_t i = 0;;) {
                places.push_back({piece.begin + i, piece.x + Prefix(piece, i, width), piece.y, piece.h});
                if (i >= piece.text.size())
                    break;
                i += markup::CharacterLength(piece.text, i);
            }
        }
    }
    if (places.empty())
        places.push_back({0, box.left, box.top, box.lineHeight});
    // Text may run on past the last piece. With a last place at 10 and a length of 12, a place for
    // 12 is added at the same spot, so the end of the text can be reached.
    if (places.back().offset < textLength) {
        CaretPlace last = places.back();
        last.offset = textLength;
        places.push_back(last);
    }
    std::stable_sort(places.begin(), places.end(),
                     [](const CaretPlace& a, const CaretPlace& b) { return a.offset < b.offset; });
    return places;
}

// Relies on the sorted order. With places at 0, 3, 3 and 7, caret 3 takes the first of the two at
// 3, while caret 5 falls back to the second.
CaretPlace CaretPlaceOf(const std::vector<CaretPlace>& places, uint64_t caret)
{
    const CaretPlace* before = nullptr;
    for (const CaretPlace& p : places) {
        if (p.offset == caret)
            return p;
        if (p.offset < caret)
            before = &p;
    }
    if (before)
        return *before;
    return places.empty() ? CaretPlace{} : places.front();
}

// Works in two passes, first the line and then the place on it, so that a click far to the right
// of a short line stays on that line. A scale of zero or less returns 0 before it can divide.
uint64_t PlaceAt(Point origin, float scale, const std::vector<CaretPlace>& places, Point point)
{
    if (places.empty() || scale <= 0)
        return 0;
    const float px = (point.x - origin.x) / scale;
    const float py = (point.y - origin.y) / scale;
    float best = std::numeric_limits<float>::max();
    float lineY = places.front().y;
    for (const CaretPlace& p : places) {
        // Distance is 0 inside the line's height. For a line at y 10 with height 12, a point at 5
        // is 5 away and one at 25 is 3 away.
        const float d = py < p.y ? p.y - py : (py > p.y + p.height ? py - (p.y + p.height) : 0.0f);
        if (d < best) {
            best = d;
            lineY = p.y;
        }
    }
    best = std::numeric_limits<float>::max();
    uint64_t offset = 0;
    for (const CaretPlace& p : places) {
        // Exact comparison of floats works here because lineY was copied from one of these places.
        if (p.y != lineY)
            continue;
        const float d = std::fabs(p.x - px);
        if (d < best) {
            best = d;
            offset = p.offset;
        }
    }
    return offset;
}

std::vector<CaretPlace> PlacesOnLine(const std::vector<CaretPlace>& places, float y)
{
    std::vector<CaretPlace> line;
    for (const CaretPlace& p : places)
        if (p.y == y)
            line.push_back(p);
    return line;
}

std::optional<uint64_t> PlaceOnNextLine(const std::vector<CaretPlace>& places, uint64_t caret, float wantX,
                                        int direction)
{
    const CaretPlace at = CaretPlaceOf(places, caret);
    float best = std::numeric_limits<float>::max();
    std::optional<float> lineY;
    for (const CaretPlace& p : places) {
        // The direction turns distances the wanted way positive. From y 100 going up, lines at 60
        // and 80 give 40 and 20, so 80 wins. Differences of up to half a unit count as the same
        // line.
        const float d = (p.y - at.y) * static_cast<float>(direction);
        if (d > 0.5f && d < best) {
            best = d;
            lineY = p.y;
        }
    }
    if (!lineY)
        return std::nullopt;
    best = std::numeric_limits<float>::max();
    uint64_t offset = caret;
    for (const CaretPlace& p : PlacesOnLine(places, *lineY)) {
        const float d = std::fabs(p.x - wantX);
        if (d < best) {
            best = d;
            offset = p.offset;
        }
    }
    return offset;
}

// With no places at all the line is empty and the caret comes back unchanged; LineEnd does the
// same.
uint64_t LineStart(const std::vector<CaretPlace>& places, uint64_t caret)
{
    const std::vector<CaretPlace> line = PlacesOnLine(places, CaretPlaceOf(places, caret).y);
    return line.empty() ? caret : line.front().offset;
}

uint64_t LineEnd(const std::vector<CaretPlace>& places, uint64_t caret)
{
    const std::vector<CaretPlace> line = PlacesOnLine(places, CaretPlaceOf(places, caret).y);
    return line.empty() ? caret : line.back().offset;
}

// Keeps overwriting the match, so the last stop that fits is returned. A stop that pos lies inside
// is not found, as its end is beyond pos.
std::optional<CaretStop> StopBefore(const std::vector<CaretStop>& stops, uint64_t pos)
{
    std::optional<CaretStop> found;
    for (const CaretStop& s : stops)
        if (s.end <= pos)
            found = s;
    return found;
}

std::optional<CaretStop> StopAfter(const std::vector<CaretStop>& stops, uint64_t pos)
{
    for (const CaretStop& s : stops)
        if (s.begin >= pos)
            return s;
    return std::nullopt;
}

uint64_t PrevStop(const std::vector<CaretStop>& stops, uint64_t pos)
{
    const std::optional<CaretStop> s = StopBefore(stops, pos);
    return s ? s->begin : 0;
}

uint64_t NextStop(const std::vector<CaretStop>& stops, uint64_t pos, uint64_t length)
{
    const std::optional<CaretStop> s = StopAfter(stops, pos);
    return s ? s->end : length;
}

// First goes back over spaces, then over the word until the stop before it is a space. In "one two
// " from 8 it passes the space at 7, walks back to 4 and stops there because 3 is a space.
// PrevStop gives 0 again at 0, so the checks for 0 are what end the loops.
uint64_t PrevWordStart(const std::vector<CaretStop>& stops, std::string_view text, uint64_t position)
{
    uint64_t p = PrevStop(stops, position);
    while (SpaceAt(text, p)) {
        if (p == 0)
            return 0;
        p = PrevStop(stops, p);
    }
    for (;;) {
        if (p == 0)
            return 0;
        const uint64_t q = PrevStop(stops, p);
        if (SpaceAt(text, q))
            return p;
        p = q;
    }
}

// Goes past the word and the spaces after it, to where the next word starts: from 1 in "one two"
// the result is 4.
uint64_t WordEnd(const std::vector<CaretStop>& stops, std::string_view text, uint64_t position)
{
    const uint64_t length = text.size();
    uint64_t p = position;
    while (p < length && !SpaceAt(text, p))
        p = NextStop(stops, p, length);
    while (p < length && SpaceAt(text, p))
        p = NextStop(stops, p, length);
    return std::min(p, length);
}

// Grows outwards through stops that touch, one pass each way, and ends at a space or a gap. Atomic
// stops join whatever their source text begins with. Punctuation is kept; TrimToWord can take it
// off. Between two spaces the range is empty.
std::pair<uint64_t, uint64_t> WordAround(const std::vector<CaretStop>& stops, std::string_view text, uint64_t pos)
{
    uint64_t s = pos, e = pos;
    for (auto it = stops.rbegin(); it != stops.rend(); ++it)
        if (it->end == s && (it->atomic || !SpaceAt(text, it->begin)))
            s = it->begin;
    for (const CaretStop& stop : stops)
        if (stop.begin == e && (stop.atomic || !SpaceAt(text, stop.begin)))
            e = stop.end;
    return {s, e};
}

bool IsWordByte(char c)
{
    // Plain char may be signed, in which case bytes from 0x80 up would be negative and fail the
    // comparison.
    const auto b = static_cast<unsigned char>(c);
    return markup::IsAsciiLetter(c) || markup::IsAsciiDigit(c) || c == '\'' || c == '-' || c == '_' || c == '`'
        || b >= 0x80;
}

std::pair<uint64_t, uint64_t> TrimToWord(std::string_view text, uint64_t begin, uint64_t end)
{
    // Limiting end first and then begin to end turns a reversed or overlong range into an empty
    // one instead of reading past the text.
    end = std::min<uint64_t>(end, text.size());
    begin = std::min(begin, end);
    while (begin < end && !IsWordByte(text[size_t(begin)]))
        begin++;
    while (end > begin && !IsWordByte(text[size_t(end - 1)]))
        end--;
    return {begin, end};
}

bool IsPronounCode(std::string_view code)
{
    // Five bytes is the shortest code that can pass, "[a/b]".
    if (code.size() < 5 || code.front() != '[' || code.back() != ']')
        return false;
    std::string_view inside = code.substr(1, code.size() - 2);
    if (!inside.empty() && (inside.front() == '=' || inside.front() == '*'))
        inside.remove_prefix(1);
    if (inside.find_first_of(",[]") != std::string_view::npos)
        return false;
    // Both sides of the slash need text and a second slash is refused, so "[/her]" and
    // "[his/her/their]" both fail.
    const size_t slash = inside.find('/');
    return slash != std::string_view::npos && slash != 0 && slash + 1 != inside.size()
        && inside.find('/', slash + 1) == std::string_view::npos;
}

bool NothingBefore(const std::vector<CaretStop>& stops, uint64_t offset)
{
    for (const CaretStop& s : stops)
        if (s.begin < offset)
            return false;
    return true;
}

// The text is taken as it stands before the typed character goes in, with the word ending at the
// caret. For "Today Sam" and caret 9 the word is [6, 9); the typed character is not part of the
// range to replace.
std::optional<WordToMarkup> TypedWordMarkup(std::string_view text, uint64_t caret, char typed,
                                            const std::vector<CaretStop>& stops, const ReportPupil* pupil)
{
    static constexpr std::string_view kWordEnds = "\t\n !\",.:;?";
    if (pupil == nullptr || kWordEnds.find(typed) == std::string_view::npos)
        return std::nullopt;
    caret = std::min<uint64_t>(caret, text.size());
    uint64_t begin = caret;
    while (begin > 0 && IsWordByte(text[size_t(begin - 1)]))
        begin--;
    if (begin == caret)
        return std::nullopt;
    const std::string_view word = text.substr(size_t(begin), size_t(caret - begin));
    std::string markup = markup::NameToMarkup(word, typed, pupil, NothingBefore(stops, begin));
    if (markup.empty())
        return std::nullopt;
    return WordToMarkup{begin, caret, std::move(markup)};
}

// Expects a code point that is no surrogate and at most 0x10FFFF, which TypedCharacters sees to.
// 0xE9 becomes the two bytes 0xC3 0xA9.
static void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string TypedCharacters(const std::vector<uint32_t>& codePoints)
{
    std::string out;
    for (size_t i = 0; i < codePoints.size(); i++) {
        uint32_t c = codePoints[i];
        if (c < 0x20 || c == 0x7F)
            continue;
        // Pairs must be tried before the lone surrogate test, which would replace both halves.
        // 0xD83D with 0xDE00 gives 0x10000 + 0xF400 + 0x200, that is 0x1F600, and the extra i++
        // skips the low half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < codePoints.size() && codePoints[i + 1] >= 0xDC00
            && codePoints[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (codePoints[i + 1] - 0xDC00);
            i++;
        } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::vector<Box> SelectionBoxes(const std::vector<LaidPiece>& pieces, uint64_t from, uint64_t to,
                                const TextWidth& width)
{
    std::vector<Box> boxes;
    if (from >= to)
        return boxes;
    for (const LaidPiece& piece : pieces) {
        // A piece that only touches the selection at an edge gets no box, as both ranges leave out
        // their end.
        if (piece.lineBreak || piece.end <= from || piece.begin >= to)
            continue;
        // A code, symbol or tab is marked over its full width even when the selection covers just
        // part of its source.
        if (Whole(piece)) {
            boxes.push_back({piece.x, piece.y, piece.x + piece.w, piece.y + piece.h});
            continue;
        }
        // Cuts the selection to the piece and makes it relative: a piece at 10 to 20 and a
        // selection of 14 to 30 give 4 and 10. Both edges are measured from the piece's start, as
        // in BuildCaretPlaces, so they line up with the caret.
        const uint64_t a = std::max(from, piece.begin) - piece.begin;
        const uint64_t b = std::min(to, piece.end) - piece.begin;
        boxes.push_back({piece.x + Prefix(piece, size_t(a), width), piece.y, piece.x + Prefix(piece, size_t(b), width),
                         piece.y + piece.h});
    }
    return boxes;
}

} // namespace qv::editor
