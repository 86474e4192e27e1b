// The help window's search: every page holding every word of the query,
// scored by where the words occur, with a snippet of the body around the
// first one.
#include <algorithm>

#include "core/text.h"
#include "maintenance/help_pages.h"

namespace qv::help {

namespace {

// What counts as part of a search word. The byte is made unsigned first, since a signed char would
// be negative from 0x80 on and fail the last test. Taking all those bytes keeps UTF-8 characters
// whole, and the apostrophe keeps "don't" as one word.
bool IsWordByte(char c)
{
    unsigned char b = static_cast<unsigned char>(c);
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '\'' || b >= 0x80;
}

// Splits the query into lower-case words at everything else: "Ctrl+S" gives "ctrl" and "s". No
// word is empty, which Occurrences relies on. Repeats are kept, so a word typed twice counts twice
// in the score. A query of only spaces or punctuation gives no words.
std::vector<std::string> Words(std::string_view query)
{
    std::vector<std::string> words;
    std::string lower = ToLower(std::string(query));
    for (size_t i = 0; i < lower.size();) {
        size_t start = i;
        while (i < lower.size() && IsWordByte(lower[i]))
            i++;
        // When no word byte was found, i hasn't moved, so the separator has to be stepped over
        // here or the loop would never end.
        if (i > start)
            words.push_back(lower.substr(start, i - start));
        else
            i++;
    }
    return words;
}

// Counts matches anywhere, also inside longer words, so "port" is found in "report" and a
// half-typed word already finds pages. Each search restarts one byte after the last match, so
// overlaps count: "ana" occurs twice in "banana". Both strings must already be in the same case.
// Counting stops at most, which keeps a long page from winning just by repeating a word.
int Occurrences(const std::string& text, const std::string& word, int most)
{
    int count = 0;
    for (size_t at = text.find(word); at != std::string::npos && count < most; at = text.find(word, at + 1))
        count++;
    return count;
}

// The text a reader sees in the block, taken from the field its kind uses: text for code, cells
// for a table row, spans for the rest. A rule gives an empty string, and link targets aren't
// included, so they can't be found.
std::string BlockText(const Block& block)
{
    if (block.kind == Block::Code)
        return block.text;
    std::string text = SpanText(block.spans);
    if (block.kind == Block::TableRow)
        for (const std::vector<Span>& cell : block.cells) {
            // Without a space between them, the last word of one cell and the first of the next
            // would run together, giving false matches and an unreadable snippet.
            text += ' ';
            text += SpanText(cell);
        }
    return text;
}

// Cuts a piece of at most 110 bytes from the body, beginning a little before the match at first.
// For a match at 100 it looks back from 60 for a space; with one at 57 the piece runs from 57 up
// to 167, or to the end of the body if that is nearer.
std::string Snippet(const std::string& body, size_t first)
{
    size_t start = 0;
    // A match within the first 40 bytes simply starts the piece at the top, which also keeps the
    // subtraction from going below zero. Starting at a space means the piece begins with a whole
    // word and never inside a UTF-8 character.
    if (first > 40) {
        size_t space = body.rfind(' ', first - 40);
        start = space == std::string::npos ? 0 : space;
    }
    size_t length = std::min<size_t>(110, body.size() - start);
    // Never half a character at the cut.
    while (length > 0 && start + length < body.size() && (static_cast<unsigned char>(body[start + length]) & 0xC0) == 0x80)
        length--;
    std::string piece = body.substr(start, length);
    // The body has a line feed after each block and inside code; as spaces they let the snippet
    // show on one line.
    std::replace(piece.begin(), piece.end(), '\n', ' ');
    size_t b = piece.find_first_not_of(" \t\r\n"), e = piece.find_last_not_of(" \t\r\n");
    piece = b == std::string::npos ? "" : piece.substr(b, e - b + 1);
    // Dots in front only when something was skipped there. The ones at the end are added in every
    // case, even when the piece reaches the end of the body.
    std::string snippet = start ? "..." : "";
    snippet += piece;
    snippet += "...";
    return snippet;
}

} // namespace

// Scores each page word by word and keeps those where no word scored nothing. Matching is done on
// lower-case copies, while the snippet is cut from the body in its original case. The result's
// page is an index into the list passed in, so it holds only as long as that list keeps its order.
std::vector<SearchResult> Search(const std::vector<Page>& pages, std::string_view query)
{
    std::vector<std::string> words = Words(query);
    std::vector<SearchResult> results;
    if (words.empty())
        return results;
    for (size_t p = 0; p < pages.size(); p++) {
        const Page& page = pages[p];
        std::string title = ToLower(page.title), headings, body;
        // Headings are kept apart from the rest because they score differently and don't feed the
        // snippet. The line feed after each block stops a match from running across two blocks.
        for (const Block& block : page.blocks)
            (block.kind == Block::Heading ? headings : body) += BlockText(block) + "\n";
        headings = ToLower(headings);
        // An offset found in this copy is used on body further down, so lowering the case must not
        // change the number of bytes.
        std::string lowerBody = ToLower(body);

        int total = 0;
        bool all = true;
        size_t first = std::string::npos;
        for (const std::string& word : words) {
            // For each word, 20 for the title, 8 for the headings and 1 for each time in the body
            // up to 10, so 38 at most. The title is normally also a heading and then brings 28:
            // such a word found three times in the body as well scores 31, well ahead of a page
            // that only mentions it often.
            int score = (title.find(word) != std::string::npos ? 20 : 0)
                + (headings.find(word) != std::string::npos ? 8 : 0) + Occurrences(lowerBody, word, 10);
            all = all && score > 0;
            total += score;
            // npos is the largest size_t, so a word missing from the body never wins the min. What
            // remains is the earliest place where any of the words occurs.
            first = std::min(first, lowerBody.find(word));
        }
        if (!all)
            continue;
        // When the words occur only in the title or headings, there is no place in the body to
        // show and the snippet stays empty.
        results.push_back({static_cast<int32_t>(p), total, first == std::string::npos ? "" : Snippet(body, first)});
    }
    // Best score first. Being stable, the sort leaves pages with equal scores in the order of the
    // list, which for the built-in pages is the contents order.
    std::stable_sort(results.begin(), results.end(),
        [](const SearchResult& a, const SearchResult& b) { return a.score > b.score; });
    return results;
}

} // namespace qv::help
