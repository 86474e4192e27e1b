/*
 * Turns the built-in Markdown sources into pages of blocks, and matches a window's name to the
 * page that explains it. LoadBuiltinPages runs ParsePage on each source and sorts the result;
 * ParsePage reads the front matter, then walks the lines once, gathering running text in a Pending
 * that Flush turns into a block. ParseInline splits a block's text into formatted spans, and
 * SpanText and Anchor derive titles and link anchors from those spans. Most helpers pass string
 * views into the source or a local string, so whatever a Page keeps is copied into its own
 * strings.
 */
#include "maintenance/help_pages.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/text.h"

namespace qv::help {

namespace {

// Plain comparisons rather than isspace: the result doesn't depend on the locale, and the bytes of
// a UTF-8 character, negative where char is signed, are simply not blank.
bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// ASCII only, so a byte of an accented letter is no letter here. Anchor drops such bytes, and
// ParseInline takes them for a word's edge when it looks for italics.
bool IsAlnum(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// The four runs of ASCII punctuation between the digits and letters. ParseInline lets a backslash
// escape just these, so a backslash before a letter, digit or space stays in the text.
bool IsPunct(char c) { return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~'); }

// Without spaces, tabs, CRs and LFs at either end.
std::string_view Trimmed(std::string_view text)
{
    // The result is a view into the caller's text and lives no longer than that text. Blank text
    // gives an empty view: b reaches e in the first loop and the second has nothing left to do.
    size_t b = 0, e = text.size();
    while (b < e && IsBlankByte(text[b]))
        b++;
    while (e > b && IsBlankByte(text[e - 1]))
        e--;
    return text.substr(b, e - b);
}

// Splits at LF and drops one CR before it, so sources saved with either line ending parse alike.
// The lines are views into source, which must outlive them. Blank lines are kept because they end
// paragraphs: "a\r\n\r\nb" gives "a", "" and "b".
std::vector<std::string_view> Lines(std::string_view source)
{
    std::vector<std::string_view> lines;
    while (true) {
        // Without another LF, end is npos and the substr takes all that is left. That last piece
        // is pushed before the return, so a source ending in LF yields a final empty line and an
        // empty source yields one empty line.
        size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            return lines;
        source.remove_prefix(end + 1);
    }
}

// Leading digits with an optional sign, as strtol reads them, kept within
// 32 bits; 0 when there are none.
int32_t LeadingInteger(std::string_view text)
{
    // strtoll needs a terminating NUL, which a view into a longer text doesn't have, hence the
    // copy.
    std::string digits(text);
    long long value = std::strtoll(digits.c_str(), nullptr, 10);
    // strtoll stops at the limits of long long when the digits overflow, and the clamp then brings
    // the value into 32 bits: "99999999999" gives 2147483647 rather than a wrapped number.
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Reads "key: value" settings parted by semicolons from the opening comment. The text must hold
// "<!--", which ParsePage checks before calling. Keys ignore case, unknown keys and pieces without
// a colon are passed over, and a setting that is absent leaves the Page's default. For example
// "order: 41; windows: a, b" sets order to 41 and adds the window keys "a" and "b".
void ReadFrontMatter(std::string_view text, Page& page)
{
    size_t open = text.find("<!--");
    size_t close = text.find("-->", open + 4);
    // Both offsets count from the start of text, so the length leaves out what precedes the marker
    // and its four characters. With no closing marker the settings run to the end of the text.
    std::string_view inside = text.substr(open + 4, close == std::string_view::npos ? std::string_view::npos : close - open - 4);
    for (std::string_view setting : SplitAt(inside, ';')) {
        // The first colon parts key from value, so a value may hold more colons. It can't hold a
        // semicolon, since the settings were split there already.
        size_t colon = setting.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string key = ToLower(std::string(Trimmed(setting.substr(0, colon))));
        std::string_view value = Trimmed(setting.substr(colon + 1));
        if (key == "order") {
            page.order = LeadingInteger(value);
        } else if (key == "section") {
            page.section = std::string(value);
        } else if (key == "windows") {
            // Empty pieces are dropped, so a trailing comma adds no empty key that a window
            // without a key could match in PageForWindow.
            for (std::string_view part : SplitAt(value, ','))
                if (!Trimmed(part).empty())
                    page.windows.emplace_back(Trimmed(part));
        }
    }
}

// The marker's length when the trimmed line starts a list item ("- ", "* ",
// "12. ", "3) "), else 0; number gets a numbered item's number.
size_t ListMarker(std::string_view line, bool& numbered, int32_t& number)
{
    // Both outputs are set before any return, so the caller never reads a value left from an
    // earlier line.
    numbered = false;
    number = 0;
    // The space after the mark is what makes it a list item: "**Bold** text" and "-5" stay
    // ordinary text. The line arrives trimmed, so a lone "-" has no space after it and isn't an
    // item either.
    if (line.size() >= 2 && (line[0] == '-' || line[0] == '*') && line[1] == ' ')
        return 2;
    size_t digits = 0;
    while (digits < line.size() && IsDigit(line[digits]))
        digits++;
    // Testing digits + 1 against the size first keeps both reads inside the line. "12. Open" has
    // two digits and returns 4, the length of "12. "; "2024 was" has no mark after its digits and
    // returns 0.
    if (digits > 0 && digits + 1 < line.size() && (line[digits] == '.' || line[digits] == ')')
        && line[digits + 1] == ' ') {
        numbered = true;
        number = LeadingInteger(line.substr(0, digits));
        return digits + 2;
    }
    return 0;
}

// The line under a table's heading row, such as "|---|:--|": bars, dashes, colons and spaces with
// at least one dash. ParsePage asks this only of the line after one that starts with a bar, which
// is how it tells a table from text that happens to begin with a bar.
bool IsTableSeparator(std::string_view line)
{
    return !line.empty() && line.find('-') != std::string_view::npos
        && line.find_first_not_of("|-: ") == std::string_view::npos;
}

// Splits one row at its bars and formats each cell by itself, so formatting can't run from one
// cell into the next. The outer bars are taken off first, or "| a | b |" would give an empty cell
// at either end instead of just "a" and "b". Rows aren't padded or cut to the heading's width, so
// rows of one table may differ in their number of cells.
std::vector<std::vector<Span>> TableCells(std::string_view line)
{
    line = Trimmed(line);
    if (!line.empty() && line.front() == '|')
        line.remove_prefix(1);
    if (!line.empty() && line.back() == '|')
        line.remove_suffix(1);
    std::vector<std::vector<Span>> cells;
    std::string cell;
    // The loop runs one step past the last character so that the end of the line closes the last
    // cell as a bar would. The test for the end comes first in the condition, before line[i] is
    // read.
    for (size_t i = 0; i <= line.size(); i++) {
        if (i == line.size() || line[i] == '|') {
            // ParseInline copies what it keeps into the spans, so the cell's string can be cleared
            // and used again straight after.
            cells.push_back(ParseInline(Trimmed(cell)));
            cell.clear();
        } else if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
            cell += '|'; // an escaped bar belongs to the cell
            i++;
        } else {
            cell += line[i];
        }
    }
    return cells;
}

// The text block being gathered while ParsePage reads its lines. A paragraph, quote or list item
// may run over several lines, so its kind is noted when it starts and the block is made only when
// something ends it.
struct Pending {
    // The lines so far, joined with spaces. It may begin with a space, which Flush trims; empty or
    // blank means nothing is waiting.
    std::string text;
    int32_t kind = Block::Paragraph;
    // The indent and number belong to list items. They aren't reset between blocks: Flush reads
    // them only for the two list kinds, and ParsePage sets both whenever it starts an item.
    int32_t indent = 0;
    int32_t number = 0;
};

// Ends the block being gathered and adds it to the page. ParsePage calls it before adding any
// other block, so blocks keep the order of the source. Calling it with nothing gathered adds no
// block, which makes runs of blank lines harmless.
void Flush(Pending& pending, Page& page)
{
    std::string_view text = Trimmed(pending.text);
    if (!text.empty()) {
        Block block;
        block.kind = pending.kind;
        if (block.kind == Block::Bullet || block.kind == Block::Numbered) {
            block.level = pending.indent;
            block.number = pending.number;
        }
        // text is a view into pending.text, so the spans have to be made before that string is
        // cleared below.
        block.spans = ParseInline(text);
        page.blocks.push_back(std::move(block));
        // Back to a paragraph, or plain lines after a list item or quote and a blank line would
        // become another item or quote.
        pending.kind = Block::Paragraph;
    }
    pending.text.clear();
}

} // namespace

// The words alone: kinds and link targets are dropped, so "See [AI](ai)" parsed and put through
// this gives "See AI". Titles, anchors and the search all work on this text.
std::string SpanText(const std::vector<Span>& spans)
{
    std::string text;
    for (const Span& span : spans)
        text += span.text;
    return text;
}

// Letters are lowered, digits kept, and a run of spaces and hyphens becomes one hyphen; everything
// else is dropped. "GDPR, export - now" gives "gdpr-export-now": the comma goes, and the hyphen
// and space after the first space add nothing because the anchor already ends in a hyphen. The
// result can be empty, and two headings with the same words get the same anchor.
std::string Anchor(std::string_view heading)
{
    std::string anchor;
    for (char c : heading) {
        if (c >= 'A' && c <= 'Z')
            anchor += static_cast<char>(c - 'A' + 'a');
        else if (IsAlnum(c))
            anchor += c;
        else if ((c == ' ' || c == '-') && !anchor.empty() && anchor.back() != '-')
            anchor += '-';
    }
    // A heading that ends in a space or hyphen, perhaps before dropped punctuation, would
    // otherwise keep a hyphen at its end: "What now - ?" gives "what-now".
    while (!anchor.empty() && anchor.back() == '-')
        anchor.pop_back();
    return anchor;
}

// One pass from left to right. At each position the kinds of formatting are tried in turn, and the
// first whose closing mark is found becomes a span; a mark that is never closed falls through and
// shows as typed. Spans don't nest: what lies between the marks is copied as it is, so bold text
// holding a link shows the link's brackets. Text between spans gathers in plain.
std::vector<Span> ParseInline(std::string_view text)
{
    std::vector<Span> spans;
    std::string plain;
    // Adds a formatted span, first putting out the plain text gathered before it so that the spans
    // stay in reading order. Both strings are copied, so the result doesn't depend on the caller's
    // text.
    auto add = [&](int32_t kind, std::string_view shown, std::string_view target = {}) {
        if (!plain.empty())
            spans.push_back({Span::Plain, plain, ""});
        plain.clear();
        spans.push_back({kind, std::string(shown), std::string(target)});
    };
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        char c = text[i];
        // Escapes come first, so an escaped mark can't open a span: "\*" gives a plain star. The
        // search for a closing mark doesn't look at backslashes, and so a backslash inside code is
        // shown as written.
        if (c == '\\' && i + 1 < n && IsPunct(text[i + 1])) {
            plain += text[i + 1];
            i += 2;
            continue;
        }
        // Code is tried before the other marks, so stars, underscores and brackets between
        // backticks stay as typed: `[he/she]` shows with its brackets.
        if (c == '`') {
            size_t close = text.find('`', i + 1);
            if (close != std::string_view::npos) {
                add(Span::Code, text.substr(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
        }
        // i is below n here, so substr can't throw, and near the end of the text it just gives a
        // shorter piece that doesn't match.
        if (text.substr(i, 5) == "<kbd>") {
            size_t close = text.find("</kbd>", i + 5);
            if (close != std::string_view::npos) {
                add(Span::Key, text.substr(i + 5, close - i - 5));
                // Past the closing tag, which is six characters long where the opening one is
                // five.
                i = close + 6;
                continue;
            }
        }
        // Two stars have to be tried before one, or the italic rule below would take the first
        // star of a bold mark as its own.
        if (text.substr(i, 2) == "**") {
            size_t close = text.find("**", i + 2);
            if (close != std::string_view::npos && close > i + 2) {
                add(Span::Bold, text.substr(i + 2, close - i - 2));
                i = close + 2;
                continue;
            }
        }
        // Italics open only at the start of a word and before something other than a blank. This
        // leaves the underscore in "set_text" and the star in "2 * 3" as plain characters.
        if ((c == '*' || c == '_') && (i == 0 || !IsAlnum(text[i - 1])) && i + 1 < n && text[i + 1] != ' '
            && text[i + 1] != '\t') {
            // Starting two on means at least one character lies between the marks. A closing mark
            // followed by a letter or digit is passed over as part of a word: in "_set_text_" the
            // underscore at 4 is followed by "t", so the one at 9 closes and the span holds
            // "set_text".
            size_t close = i + 2;
            while ((close = text.find(c, close)) != std::string_view::npos && close + 1 < n && IsAlnum(text[close + 1]))
                close++;
            if (close != std::string_view::npos) {
                add(Span::Italic, text.substr(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
        }
        if (c == '[') {
            size_t close = text.find(']', i + 1);
            // Brackets make a link only when a round bracket follows at once. "[forename]" in
            // running text therefore stays as typed, which the pages that explain markup rely on,
            // while "[AI](ai)" becomes a link showing "AI" with the target "ai".
            if (close != std::string_view::npos && close + 1 < n && text[close + 1] == '(') {
                size_t end = text.find(')', close + 2);
                if (end != std::string_view::npos) {
                    add(Span::Link, text.substr(i + 1, close - i - 1), Trimmed(text.substr(close + 2, end - close - 2)));
                    i = end + 1;
                    continue;
                }
            }
        }
        // No rule matched here, so the character is plain text. Only this one is consumed, and
        // formatting can still start at the next.
        plain += c;
        i++;
    }
    // The text after the last span, or the whole text when it has no formatting. Empty text gives
    // no spans at all.
    if (!plain.empty())
        spans.push_back({Span::Plain, plain, ""});
    return spans;
}

// Reads a whole source in one pass over its lines. Each turn of the main loop takes one line and
// picks what it is; fences and tables take their further lines in the same turn by moving the
// index on. There is no failure result: a line that fits no other form is text, and a page without
// front matter keeps the defaults of Page.
Page ParsePage(const std::string& id, std::string_view source)
{
    Page page;
    page.id = id;
    std::vector<std::string_view> lines = Lines(source);
    size_t at = 0;
    while (at < lines.size() && Trimmed(lines[at]).empty())
        at++;
    // Front matter counts only as the first thing on the page, after blank lines at most. A
    // comment further down is read as ordinary text.
    if (at < lines.size() && Trimmed(lines[at]).starts_with("<!--")) {
        size_t last = at;
        // The search starts on the opening line itself, so a comment that opens and closes on one
        // line ends there. Without a closing mark, last reaches the number of lines, the whole
        // source is taken as front matter and the page gets no blocks.
        while (last < lines.size() && !(lines[last].size() > 2 && lines[last].find("-->") != std::string_view::npos))
            last++;
        std::string matter;
        for (size_t i = at; i <= last && i < lines.size(); i++)
            matter += std::string(lines[i]) + "\n";
        // matter is a local string, so ReadFrontMatter copies the section and window keys it
        // stores in the page.
        ReadFrontMatter(matter, page);
        // The body starts on the next line; text after the closing mark on its own line isn't
        // shown.
        at = last + 1;
    }

    // The one state carried from line to line, besides whether a title was found. Each branch
    // below that adds a block directly flushes it first, or the block would land ahead of the text
    // written before it.
    Pending pending;
    bool titled = false;
    while (at < lines.size()) {
        std::string_view raw = lines[at];
        std::string_view line = Trimmed(raw);
        // Moved on before the branches, so lines[at] below is the line after the current one. The
        // fence and table branches look ahead through it and test it against the size first.
        at++;
        bool numbered = false;
        int32_t number = 0;
        size_t marker = 0;
        // The blank test has to come first: the later branches read line[0], which needs a
        // character to be there.
        if (line.empty()) {
            Flush(pending, page);
        } else if (line.starts_with("```")) {
            Flush(pending, page);
            Block code;
            code.kind = Block::Code;
            // Tells the first line from an empty text. With a blank first line, testing the text
            // instead would lose that line: the lines "" and "a" have to give "\na".
            bool first = true;
            while (at < lines.size() && !Trimmed(lines[at]).starts_with("```")) {
                if (!first)
                    code.text += '\n';
                // The line as it stands, not the trimmed one, so the code keeps its indentation.
                // Nothing in it is parsed, and blank lines don't end the block. Without a closing
                // fence the code runs to the end of the source.
                code.text += lines[at++];
                first = false;
            }
            if (at < lines.size())
                at++; // the closing fence
            page.blocks.push_back(std::move(code));
        } else if (line == "---" || line == "***") {
            Flush(pending, page);
            Block rule;
            rule.kind = Block::Rule;
            page.blocks.push_back(rule);
        } else if (line[0] == '#') {
            Flush(pending, page);
            size_t hashes = line.find_first_not_of('#');
            // A line of nothing but hashes gives a heading without text. Using the line's length
            // keeps the substr below in range.
            if (hashes == std::string_view::npos)
                hashes = line.size();
            Block heading;
            heading.kind = Block::Heading;
            // More than three hashes count as three. No space is needed after them, so any line
            // that begins with a hash is a heading.
            heading.level = static_cast<int32_t>(std::min<size_t>(hashes, 3));
            heading.spans = ParseInline(Trimmed(line.substr(hashes)));
            // Made from the parsed spans rather than the raw line, so marks and link targets don't
            // get into the anchor: "## The **Manager**" gives "the-manager".
            heading.anchor = Anchor(SpanText(heading.spans));
            // The first heading with exactly one hash names the page. Later ones are still blocks
            // but leave the title alone.
            if (!titled && hashes == 1) {
                page.title = SpanText(heading.spans);
                titled = true;
            }
            page.blocks.push_back(std::move(heading));
        } else if (line[0] == '>') {
            // Quote lines in a row join into one block: "> a" then "> b" gives a quote "a b". Only
            // text of another kind is ended here. A plain line straight after a quote line joins
            // the quote as well, through the last branch.
            if (pending.kind != Block::Quote)
                Flush(pending, page);
            pending.kind = Block::Quote;
            pending.text += ' ';
            pending.text += Trimmed(line.substr(1));
        } else if (line[0] == '|' && at < lines.size() && IsTableSeparator(Trimmed(lines[at]))) {
            Flush(pending, page);
            Block row;
            row.kind = Block::TableRow;
            row.header = true;
            row.cells = TableCells(line);
            page.blocks.push_back(row);
            at++; // the separator
            // The body takes every following line that starts with a bar, so a table ends at the
            // first line that doesn't. at moves on inside the call to TableCells, once for each
            // row.
            while (at < lines.size() && Trimmed(lines[at]).starts_with('|')) {
                Block body;
                body.kind = Block::TableRow;
                body.cells = TableCells(lines[at++]);
                page.blocks.push_back(std::move(body));
            }
        } else if ((marker = ListMarker(line, numbered, number)) > 0) {
            Flush(pending, page);
            int width = 0;
            // Counted on the raw line, since the trimmed one has lost its indentation. Two columns
            // make one step and a tab counts as four: no indent is level 0, two spaces level 1,
            // one tab level 2, and an odd space is rounded away.
            for (size_t i = 0; i < raw.size() && (raw[i] == ' ' || raw[i] == '\t'); i++)
                width += raw[i] == '\t' ? 4 : 1;
            pending.kind = numbered ? Block::Numbered : Block::Bullet;
            pending.indent = width / 2;
            pending.number = number;
            // Flush has just emptied the text, and this starts the item's. Plain lines that follow
            // are added to it until a blank line or another block ends the item.
            pending.text = std::string(Trimmed(line.substr(marker)));
        } else {
            // A line break in the source is just a space, so a paragraph may be wrapped anywhere.
            // The kind is left alone, which lets this line continue a list item or quote as well
            // as a paragraph.
            pending.text += ' ';
            pending.text += line;
        }
    }
    // Text that runs up to the last line has no blank line after it to end it, and without this it
    // would be lost.
    Flush(pending, page);
    if (!titled)
        page.title = page.id;
    return page;
}

// Goes through the pages in the order given, so when two pages list the same key the earlier one
// wins. The result is an index into this very list and means nothing once the list is sorted or
// changed. Linear, which suits a short list.
int PageForWindow(const std::vector<Page>& pages, std::string_view key)
{
    std::string wanted = ToLower(std::string(key));
    for (size_t p = 0; p < pages.size(); p++)
        for (const std::string& window : pages[p].windows)
            if (ToLower(window) == wanted)
                return static_cast<int>(p);
    return -1;
}

std::string KeyOfName(std::string_view name)
{
    std::string key;
    // Three hashes are looked for before two, because any "###" also contains "##". So "Saved
    // (3)###history" gives "history", "##signin" gives "signin", and "Report##2" gives "Report".
    if (size_t three = name.find("###"); three != std::string_view::npos)
        key = name.substr(three + 3);
    else if (name.starts_with("##"))
        key = name.substr(2);
    else
        key = name.substr(0, name.find("##"));
    // The windows that show one pupil's report.
    if (key.starts_with("ReportPupil"))
        key = "Report";
    // The key keeps the case it has in the name; PageForWindow ignores case when it compares.
    return key;
}

// Parses every source afresh on each call and returns them by value, so the caller should keep the
// list: the indexes from PageForWindow and Search refer to it in this order.
std::vector<Page> LoadBuiltinPages()
{
    std::vector<Page> pages;
    for (size_t i = 0; i < kSourceCount; i++)
        pages.push_back(ParsePage(kSources[i].id, kSources[i].text));
    // Stable, so pages with the same order number stay in the order of the sources. A page that
    // gives no order has Page's default of 1000 and comes after all those with a smaller number.
    std::stable_sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) { return a.order < b.order; });
    return pages;
}

} // namespace qv::help
