// The built-in help pages: each source, a small Markdown dialect with front
// matter, parsed into a title, a place in the contents, the windows it
// explains and blocks of formatted text; finding a window's page, and the
// help window's search. Nothing here draws (help_drawing.h does).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ImGuiWindow;

namespace qv::help {

struct Span {
    enum Kind : int32_t { Plain = 0, Bold = 1, Italic = 2, Code = 3, Key = 4, Link = 5 };
    int32_t kind = Plain;
    std::string text;
    std::string target; // a link's
    bool operator==(const Span&) const = default;
};

struct Block {
    enum Kind : int32_t { Heading = 0, Paragraph = 1, Bullet = 2, Numbered = 3, Quote = 4, Code = 5, TableRow = 6,
        Rule = 7 };
    int32_t kind = Paragraph;
    int32_t level = 0;  // a heading's 1 to 3; a list item's indent step
    int32_t number = 0; // a numbered item's, as written
    bool header = false; // the heading row of its table
    std::vector<Span> spans;
    std::vector<std::vector<Span>> cells; // a table row's, left to right
    std::string text;   // a code block's lines joined with LF
    std::string anchor; // a heading's
};

struct Page {
    std::string id;
    std::string title;
    std::string section = "General";
    int32_t order = 1000;
    std::vector<std::string> windows; // the keys of the windows it explains
    std::vector<Block> blocks;
};

struct SearchResult {
    int32_t page = 0; // index into the page list
    int32_t score = 0;
    std::string snippet;
};

Page ParsePage(const std::string& id, std::string_view source);
std::vector<Span> ParseInline(std::string_view text);
// "Crash reports" gives "crash-reports".
std::string Anchor(std::string_view heading);
std::string SpanText(const std::vector<Span>& spans);
// Pages holding every word of the query, best first.
std::vector<SearchResult> Search(const std::vector<Page>& pages, std::string_view query);
// The page listing the window key (ASCII case ignored), or -1.
int PageForWindow(const std::vector<Page>& pages, std::string_view key);
// A window's help key: the text after "###" in its name (else after a
// leading "##", else before "##", else the whole name), from the window a
// child belongs to unless the child is docked; empty for no window.
std::string WindowKey(ImGuiWindow* window);
// The same rule for a name alone.
std::string KeyOfName(std::string_view name);

// The 22 built-in pages, parsed and in contents order.
std::vector<Page> LoadBuiltinPages();

// The built-in sources, by id, in the order of their ids.
struct Source {
    const char* id;
    const char* text;
};
extern const Source kSources[];
extern const size_t kSourceCount;

} // namespace qv::help
