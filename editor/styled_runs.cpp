/*
 * Parse walks marked-up text once from left to right and sends each stretch to AddText, to Code or
 * to a line break of its own. Code looks the name up in a fixed table and then changes the current
 * style or colour, or adds a field, an element or a pronoun. Style and colour stay in the builder
 * and are stamped on later runs, and line breaks don't reset them. Parse must set codeBegin and
 * codeEnd before it calls Code, since fields and elements take their source range from there. With
 * plain set, the same walk appends to a string and makes no runs. CountWords and CaretStops then
 * work from the finished runs.
 */
#include "editor/styled_runs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "core/fnv1a.h"
#include "editor/markup_fields.h"
#include "editor/markup_text.h"
#include "editor/pronouns.h"

namespace qv::markup {

// A field or a raw block may carry a carriage return; none is shown.
static void AppendShown(std::string& out, std::string_view text)
{
    // Each pass drops the text up to and including one '\r', so the search starts afresh on what
    // is left.
    for (size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r')) {
        out.append(text.substr(0, cr));
        text.remove_prefix(cr + 1);
    }
    out.append(text);
}

// Text made here is a byte-for-byte copy of its source range, which CaretStops relies on when it
// adds an index in the text to sourceBegin.
void RunBuilder::AddText(std::string_view piece, uint64_t offset)
{
    if (piece.empty())
        return;
    if (plain) {
        plain->append(piece); // plain text never holds a carriage return
        return;
    }
    if (!runs.empty()) {
        Run& last = runs.back();
        // The last test keeps that mapping true. In "a\rb" the '\r' is skipped, so 'b' at offset 2
        // doesn't adjoin a run ending at 1 and gets its own run.
        if (!last.newline && !last.atomic && !last.nameOrPronoun && last.style == style && last.colour == colour
            && last.sourceEnd == offset) {
            last.text.append(piece);
            last.sourceEnd += piece.size();
            return;
        }
    }
    Run& run = runs.emplace_back();
    run.text.assign(piece);
    run.style = style;
    run.colour = colour;
    run.sourceBegin = offset;
    run.sourceEnd = offset + piece.size();
}

bool RunBuilder::AddField(std::string_view text, bool nameOrPronoun)
{
    // No run is made for an empty text, so a caller must see true before it touches runs.back().
    if (text.empty())
        return false;
    if (plain) {
        AppendShown(*plain, text);
        return true;
    }
    if (!runs.empty()) {
        Run& last = runs.back();
        // A further call for the same code extends its run, so that one code stays one unit for
        // the caret.
        if (last.atomic && last.sourceBegin == codeBegin && last.sourceEnd == codeEnd) {
            last.text.append(text);
            return true;
        }
    }
    Run& run = runs.emplace_back();
    run.text.assign(text);
    run.style = style;
    run.colour = colour;
    run.nameOrPronoun = nameOrPronoun;
    run.sourceBegin = codeBegin;
    run.sourceEnd = codeEnd;
    run.atomic = true;
    return true;
}

void RunBuilder::AddElement(uint8_t kind, std::string argument)
{
    if (plain)
        return; // elements read as nothing
    // The run's text stays empty; its kind and argument carry all there is to the element.
    Run& run = runs.emplace_back();
    run.style = style;
    run.colour = colour;
    run.sourceBegin = codeBegin;
    run.sourceEnd = codeEnd;
    run.atomic = true;
    run.kind = kind;
    run.argument = std::move(argument);
}

// Bytes that end a piece of plain text, and those that end a code.
static constexpr std::array<bool, 256> ByteSet(std::string_view bytes)
{
    std::array<bool, 256> set{};
    for (char c : bytes)
        set[static_cast<unsigned char>(c)] = true;
    return set;
}
static constexpr std::array<bool, 256> kEndsText = ByteSet("\n\r[");
static constexpr std::array<bool, 256> kEndsCode = ByteSet("\n\r[]");

// The first byte from `from` that ends a piece of plain text; n when none.
// Text runs long between codes: eight bytes are tested at a time.
static size_t EndOfText(std::string_view text, size_t from)
{
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    // Matching bytes become zero in x, and the result is non-zero exactly when some byte of x is
    // zero. A borrow may also flag a byte above the true one, so only the yes or no is used and
    // the loop below finds the place.
    auto has = [&](uint64_t w, char c) {
        uint64_t x = w ^ (ones * static_cast<unsigned char>(c));
        return (x - ones) & ~x & highs;
    };
    const size_t n = text.size();
    // The subtraction is unsigned, so from must not be past n. Parse passes i + 1 with i < n,
    // which is at most n.
    while (n - from >= 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + from, 8);
        if (has(w, '[') | has(w, '\n') | has(w, '\r'))
            break;
        from += 8;
    }
    while (from < n && !kEndsText[static_cast<unsigned char>(text[from])])
        from++;
    return from;
}

// The index i is a byte offset into text and grows on each pass, so the walk ends. It is also the
// source offset the runs record.
void RunBuilder::Parse(std::string_view text)
{
    const size_t n = text.size();
    // Each code and line break gives at most a run and the text after it one.
    if (!plain) {
        size_t marks = 0;
        for (char c : text)
            marks += c == '[' || c == '\n';
        // The cap stops a text full of brackets from reserving a huge block; the vector still
        // grows past it when it must.
        runs.reserve(runs.size() + std::min<size_t>(2 * marks + 1, 4096));
    }
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            if (plain) {
                *plain += '\n';
            } else {
                Run& run = runs.emplace_back();
                run.newline = true;
                run.sourceBegin = i;
                run.sourceEnd = i + 1;
            }
            mentions = 0;
            i++;
        } else if (c == '\r') {
            // A '\r' makes no run, but it starts the count of mentions again just as '\n' does.
            mentions = 0;
            i++;
        } else if (c == '[') {
            // A code closes on its own line, before any other '['.
            size_t j = i + 1;
            while (j < n && !kEndsCode[static_cast<unsigned char>(text[j])])
                j++;
            if (j < n && text[j] == ']') {
                codeBegin = i;
                codeEnd = j + 1;
                size_t taken = Code(text.substr(i + 1, j - i - 1), text.substr(j + 1));
                // For "[raw]x[/raw]", j is 4 and Code takes the 7 bytes "x[/raw]", so i goes to
                // 12, past the closer.
                i = j + 1 + taken;
            } else {
                // An unclosed '[' reads as itself. In "[b [i]x" the scan stops at the second '[',
                // the first is added as text, "b " joins it in one run, and [i] is still read as a
                // code.
                AddText(text.substr(i, 1), i);
                i++;
            }
        } else {
            size_t j = EndOfText(text, i + 1);
            AddText(text.substr(i, j - i), i);
            i = j;
        }
    }
}

namespace {

enum class Code : uint8_t {
    Colour, ColourEnd, StyleOn, StyleOff, Raw, Field, WholeLower, WholeKept, ArgumentLower, Empty, Date,
};

struct CodeInfo {
    Code what;
    uint32_t value = 0; // colour, style bit, element kind or field
};

// Code names are a few letters: FNV-1a is quicker than the library's hash.
struct NameHash {
    size_t operator()(std::string_view name) const { return static_cast<size_t>(Fnv1a(name)); }
};

// The returned pointer stays good because the table isn't changed once built. Its keys are views,
// so the names must outlive it, as literals do.
const CodeInfo* FindCode(std::string_view name)
{
    static const std::unordered_map<std::string_view, CodeInfo, NameHash> codes = [] {
        std::unordered_map<std::string_view, CodeInfo, NameHash> m;
        const std::pair<std::string_view, uint32_t> colours[] = {{"red", 0xA80000}, {"green", 0x008040},
            {"blue", 0x004080}, {"purple", 0x400080}, {"pink", 0xF04080}, {"black", 1}};
        static const char* const closers[] = {"/red", "/green", "/blue", "/purple", "/pink", "/black"};
        for (size_t k = 0; k < 6; k++) {
            m[colours[k].first] = {Code::Colour, colours[k].second};
            m[closers[k]] = {Code::ColourEnd, 0};
        }
        m["b"] = {Code::StyleOn, kBold};
        m["i"] = {Code::StyleOn, kItalic};
        m["u"] = {Code::StyleOn, kUnderline};
        m["s"] = {Code::StyleOn, kStrike};
        m["/b"] = {Code::StyleOff, kBold};
        m["/i"] = {Code::StyleOff, kItalic};
        m["/u"] = {Code::StyleOff, kUnderline};
        m["/s"] = {Code::StyleOff, kStrike};
        m["raw"] = {Code::Raw, kRaw};
        for (const char* symbol : {"smile", "bullet", "tick", "cross"})
            m[symbol] = {Code::WholeLower, kSymbol};
        m["r"] = {Code::ArgumentLower, kAlignRight};
        m["c"] = {Code::Empty, kAlignCentre};
        m["/r"] = {Code::Empty, kAlignEnd};
        m["/c"] = {Code::Empty, kAlignEnd};
        m["pageno"] = {Code::WholeKept, kPageNumber};
        m["pageno+1"] = {Code::WholeKept, kPageNumberNext};
        m["font"] = {Code::ArgumentLower, kFont};
        m["/font"] = {Code::Empty, kFontEnd};
        m["logo"] = {Code::WholeKept, kPicture};
        m["image"] = {Code::WholeKept, kPicture};
        m["portrait"] = {Code::Empty, kPortrait};
        m["signature"] = {Code::ArgumentLower, kSignature};
        m["date"] = {Code::Date, 0};
        m["dob"] = {Code::Date, 0};
        m["age"] = {Code::Date, 0};
        m["grades"] = {Code::WholeKept, kGrades};
        m["grid"] = {Code::WholeKept, kGrid};
        // Fields go in last, so a field named like a code above would replace that code.
        for (const FieldName& f : FieldNames())
            m[f.name] = {Code::Field, static_cast<uint32_t>(f.field)};
        return m;
    }();
    auto it = codes.find(name);
    return it == codes.end() ? nullptr : &it->second;
}

// Lower-cases into a small buffer; a long name is no code anyway.
// Notes whether a '/' comes after the first byte: no code's name has one
// there (the closers start with it), so such a name is looked for no further.
struct LowerName {
    char buffer[32];
    size_t size = 0;
    bool tooLong = false;
    bool innerSlash = false;
    explicit LowerName(std::string_view text)
    {
        tooLong = text.size() > sizeof(buffer);
        // A name over 32 bytes leaves an empty view, so tooLong has to be tested before the
        // lookup.
        size = tooLong ? 0 : text.size();
        for (size_t k = 0; k < size; k++) {
            buffer[k] = LowerAscii(text[k]);
            innerSlash |= k > 0 && text[k] == '/';
        }
    }
    // The view points into this object, which must outlive its use.
    std::string_view View() const { return {buffer, size}; }
};

} // namespace

size_t RunBuilder::Code(std::string_view code, std::string_view rest)
{
    size_t comma = 0; // codes are short: no call to look for the comma
    while (comma < code.size() && code[comma] != ',')
        comma++;
    if (comma == code.size())
        comma = std::string_view::npos;
    std::string_view rawName = TrimView(code.substr(0, comma));
    std::string_view argument;
    if (comma != std::string_view::npos) {
        std::string_view after = code.substr(comma + 1);
        // Only the part between the first and second comma is kept: "font, Big , 2" gives "Big".
        argument = TrimView(after.substr(0, after.find(',')));
    }

    LowerName lower(rawName);
    std::string_view name = lower.View();
    // A name such as he/she gets null here without a lookup and goes on to the pronoun test at the
    // end.
    const CodeInfo* info = lower.tooLong || lower.innerSlash ? nullptr : FindCode(name);

    if (info) {
        // Only the element cases use this; for a colour the cast keeps just the low byte.
        const uint8_t kind = static_cast<uint8_t>(info->value);
        switch (info->what) {
        case Code::Colour: colour = info->value; return 0;
        // Colours don't nest: after [red]a[blue]b[/blue]c, the c has no colour.
        case Code::ColourEnd: colour = 0; return 0;
        case Code::StyleOn: style = static_cast<uint8_t>(style | info->value); return 0;
        // Each style has its own bit, so codes may overlap: [b][i] gives 3, and [/b] then leaves
        // 2, italic.
        case Code::StyleOff: style = static_cast<uint8_t>(style & ~info->value); return 0;
        case Code::Raw: {
            // With no closer the block runs to the end of the text, line breaks included.
            size_t close = FindNoCase(rest, "[/raw]");
            std::string_view raw = close == std::string_view::npos ? rest : rest.substr(0, close);
            size_t taken = close == std::string_view::npos ? rest.size() : close + 6;
            // Widened before AddField, so that the run's source range covers the block and its
            // closer.
            codeEnd += taken;
            // In plain mode AddField returns true without making a run, so runs.back() would have
            // nothing to refer to.
            if (AddField(raw, false) && !plain) {
                runs.back().kind = kRaw;
                runs.back().argument = LowerCopy(argument);
            }
            return taken;
        }
        case Code::Field: {
            const Field field = static_cast<Field>(info->value);
            const bool isName = field == Field::Forename || field == Field::KnownAs;
            AddField(FieldText(field, argument, context), isName);
            if (isName)
                mentions++;
            return 0;
        }
        // Several symbols share one kind, so the argument keeps the code's name to tell them
        // apart.
        case Code::WholeLower: AddElement(kind, LowerCopy(TrimView(code))); return 0;
        case Code::WholeKept: AddElement(kind, std::string(code)); return 0;
        case Code::ArgumentLower: AddElement(kind, LowerCopy(argument)); return 0;
        case Code::Empty: AddElement(kind, {}); return 0;
        case Code::Date: AddField(DateField(name, LowerCopy(argument), context), false); return 0;
        }
    }

    // Anything else with one '/' between two words is a pronoun choice; any
    // other code reads as nothing.
    if (IsPronounCode(rawName))
        Pronoun(code);
    return 0;
}

std::vector<Run> BuildRuns(std::string_view text, const MarkupContext& context)
{
    RunBuilder builder(context);
    builder.Parse(text);
    // A member isn't moved on return by itself; without std::move the runs would be copied.
    return std::move(builder.runs);
}

std::string PlainText(std::string_view text, const MarkupContext& context)
{
    std::string out;
    out.reserve(text.size());
    RunBuilder builder(context);
    // Must be set before Parse, as each Add method tests it to choose where its text goes.
    builder.plain = &out;
    builder.Parse(text);
    return out;
}

// 1 ends a word, 2 starts one; other bytes neither.
static constexpr std::array<uint8_t, 256> kWordBytes = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c <= 32; c++)
        t[static_cast<size_t>(c)] = 1;
    for (int c = 0; c < 256; c++)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            t[static_cast<size_t>(c)] = 2;
    return t;
}();

// A word may span runs, since inWord is cleared by a line break or a space but not by a new run:
// "un[b]kind[/b]" is one word. Apostrophes and hyphens neither end nor start one, so "don't"
// counts once.
int CountWords(const std::vector<Run>& runs)
{
    int words = 0;
    bool inWord = false;
    for (const Run& run : runs) {
        if (run.newline) {
            inWord = false;
            continue;
        }
        const char* p = run.text.data();
        const char* const end = p + run.text.size();
        while (p < end) {
            const uint8_t what = kWordBytes[static_cast<unsigned char>(*p++)];
            if (what == 2) {
                words += !inWord;
                inWord = true;
                // The rest of the word changes nothing.
                while (p < end && kWordBytes[static_cast<unsigned char>(*p)] == 2)
                    p++;
            } else if (what == 1) {
                inWord = false;
            }
        }
    }
    return words;
}

// Needs at < text.size(). It never returns 0, so a loop that steps by it moves on even through
// broken bytes.
size_t CharacterLength(std::string_view text, size_t at)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A sequence cut short by the end of the text counts as single bytes.
    if (length == 1 || at + length > text.size())
        return 1;
    for (size_t k = 1; k < length; k++)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80)
            return 1;
    return length;
}

std::vector<CaretStop> CaretStops(const std::vector<Run>& runs)
{
    size_t count = 0;
    for (const Run& run : runs)
        count += run.newline || run.atomic ? 1 : run.text.size();
    std::vector<CaretStop> stops;
    stops.reserve(count); // at most a stop a byte
    for (const Run& run : runs) {
        if (run.newline || run.atomic) {
            // A field's shown text may differ in length from its code, so the stop spans the whole
            // source range and not the text.
            stops.push_back({run.sourceBegin, run.sourceEnd, run.atomic});
            continue;
        }
        const std::string& t = run.text;
        const uint64_t base = run.sourceBegin;
        for (size_t k = 0; k < t.size();) {
            // A stop a byte through plain ASCII, in a loop with nothing else in it.
            size_t ascii = k;
            while (ascii < t.size() && static_cast<unsigned char>(t[ascii]) < 0x80)
                ascii++;
            for (; k < ascii; k++)
                stops.push_back({base + k, base + k + 1, false});
            if (k < t.size()) {
                // Here t[k] is 0x80 or above. A two-byte character at base 10 gives one stop, [10,
                // 12), so the caret can't land inside it.
                size_t length = CharacterLength(t, k);
                stops.push_back({base + k, base + k + length, false});
                k += length;
            }
        }
    }
    return stops;
}

} // namespace qv::markup
