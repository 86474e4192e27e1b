// The help pages' dialect, search, keys and the built-in set.
#include <gtest/gtest.h>

#include <set>

#include "maintenance/help_pages.h"

namespace qv::help {
namespace {

// Feeds short Markdown sources to the parser and compares the blocks and spans, then checks
// search, window keys and the built-in pages. Kinds reduces a page to the order of its block
// kinds; tests assert that first, because they then reach into the blocks by index and a missing
// one would put them out of range. The last tests load the real pages, so adding, renaming or
// moving a help page means changing the lists expected there.
std::vector<int32_t> Kinds(const Page& page)
{
    std::vector<int32_t> kinds;
    for (const Block& b : page.blocks)
        kinds.push_back(b.kind);
    return kinds;
}

TEST(HelpPages, FrontMatterGivesOrderSectionAndWindows)
{
    // Blank lines before the front matter are skipped. The empty name between the two commas, the
    // entry without a colon and the unknown key are passed over without spoiling the rest.
    Page page = ParsePage("p", "\n  \n<!-- order: 65; section: Reference; windows: updates,, Print preview ; bad; "
                               "colour: red -->\n# Updates\ntext\n");
    EXPECT_EQ(page.order, 65);
    EXPECT_EQ(page.section, "Reference");
    EXPECT_EQ(page.windows, (std::vector<std::string>{"updates", "Print preview"}));
    EXPECT_EQ(page.title, "Updates");
    EXPECT_EQ(Kinds(page), (std::vector<int32_t>{Block::Heading, Block::Paragraph}));

    // A section given as empty stays empty and does not fall back to General. Without a heading
    // the page id serves as the title.
    Page spread = ParsePage("q", "<!--\norder: -3;\nsection:\n-->\ntext");
    EXPECT_EQ(spread.order, -3);
    EXPECT_EQ(spread.section, "");
    EXPECT_EQ(spread.title, "q");

    // These are the defaults without front matter. The level-2 heading comes earlier in the page
    // but does not become the title.
    Page bare = ParsePage("bare", "## Second\n\n# First\n\n# Later");
    EXPECT_EQ(bare.section, "General");
    EXPECT_EQ(bare.order, 1000);
    EXPECT_EQ(bare.title, "First") << "the first level-1 heading";
}

TEST(HelpPages, LinesMakeTheirBlocks)
{
    Page page = ParsePage("p",
        "#Tight\n#### Deep\n---\n***\n> quoted\n> more\n\n- one\n  still one\n- two\n\n"
        "1. first\n12) twelfth\n3.\n-dash\n    - indented\n\t* tabbed\n\n```lua\n  local x = 1\n\n```\nafter\n"
        "para one\npara two\r\n");
    ASSERT_EQ(Kinds(page), (std::vector<int32_t>{Block::Heading, Block::Heading, Block::Rule, Block::Rule, Block::Quote,
                               Block::Bullet, Block::Bullet, Block::Numbered, Block::Numbered, Block::Bullet,
                               Block::Bullet, Block::Code, Block::Paragraph}));
    const auto& b = page.blocks;
    EXPECT_EQ(b[0].level, 1);
    EXPECT_EQ(SpanText(b[0].spans), "Tight");
    // Four marks are cut back to level 3, the deepest there is here.
    EXPECT_EQ(b[1].level, 3);
    EXPECT_EQ(SpanText(b[4].spans), "quoted more");
    EXPECT_EQ(SpanText(b[5].spans), "one still one");
    EXPECT_EQ(b[7].number, 1);
    EXPECT_EQ(b[8].number, 12);
    EXPECT_EQ(SpanText(b[8].spans), "twelfth 3. -dash") << "no marker: the item's text";
    // Four blanks or one tab in front of the marker both make a second-level item.
    EXPECT_EQ(b[9].level, 2);
    EXPECT_EQ(b[10].level, 2);
    // Blanks inside a fence are kept, and the language word is not part of the text. Lines are
    // joined by line breaks with none added at the end, so the one here comes from the empty line
    // before the closing fence.
    EXPECT_EQ(b[11].text, "  local x = 1\n");
    // A paragraph may start right after the fence without a blank line, and the carriage return at
    // its end is dropped.
    EXPECT_EQ(SpanText(b[12].spans), "after para one para two");
    EXPECT_EQ(b[12].level, 0);
}

TEST(HelpPages, AQuoteMarkAloneKeepsTheQuoteGoing)
{
    // The lone mark opens a quote without text, and the blank line after it does not close it, so
    // the next plain line becomes its text. The blank line after that does close it.
    Page page = ParsePage("p", ">\n\nplain after\n\nnext");
    ASSERT_EQ(Kinds(page), (std::vector<int32_t>{Block::Quote, Block::Paragraph}));
    EXPECT_EQ(SpanText(page.blocks[0].spans), "plain after");
}

TEST(HelpPages, TablesNeedASeparatorLine)
{
    // The separator line makes the line above it a header and gives no block itself. An escaped
    // bar stays inside its cell, a row may lack its closing bar, and a line not starting with a
    // bar ends the table.
    Page page = ParsePage("p", "| a | b \\| c |\n|:--|--:|\n| `x` |   |\n|only\nnot a row\n\n| no | table |\ntext");
    ASSERT_EQ(Kinds(page), (std::vector<int32_t>{Block::TableRow, Block::TableRow, Block::TableRow, Block::Paragraph,
                               Block::Paragraph}));
    const auto& rows = page.blocks;
    EXPECT_TRUE(rows[0].header);
    ASSERT_EQ(rows[0].cells.size(), 2u);
    EXPECT_EQ(SpanText(rows[0].cells[1]), "b | c");
    EXPECT_FALSE(rows[1].header);
    ASSERT_EQ(rows[1].cells.size(), 2u);
    EXPECT_EQ(rows[1].cells[0], (std::vector<Span>{{Span::Code, "x", ""}}));
    // A blank cell is kept as an empty one, so the cells after it would stay in their columns.
    EXPECT_TRUE(rows[1].cells[1].empty());
    // A short row is not filled up, so code using the cells has to check their number and not rely
    // on the header's.
    EXPECT_EQ(rows[2].cells.size(), 1u);
    // With no separator line below it, the line with bars is plain paragraph text and joins the
    // next line.
    EXPECT_EQ(SpanText(rows[4].spans), "| no | table | text");
}

TEST(HelpPages, InlineFormats)
{
    // Marks that do not pair up stay as text. A star opens italics only if no letter stands before
    // it and no blank follows. Four stars hold no bold text: the first opens italics, the second
    // is the content, the third closes and the fourth is left over. A link needs its round bracket
    // directly after the square one, and blanks around the target are dropped.
    const std::pair<const char*, std::vector<Span>> cases[] = {
        {"a \\*b\\* c", {{Span::Plain, "a *b* c", ""}}},
        {"use `x*y` now", {{Span::Plain, "use ", ""}, {Span::Code, "x*y", ""}, {Span::Plain, " now", ""}}},
        {"``", {{Span::Code, "", ""}}},
        {"`open", {{Span::Plain, "`open", ""}}},
        {"press <kbd>F1</kbd>", {{Span::Plain, "press ", ""}, {Span::Key, "F1", ""}}},
        {"**bold** and ****", {{Span::Bold, "bold", ""}, {Span::Plain, " and ", ""}, {Span::Italic, "*", ""},
                                  {Span::Plain, "*", ""}}},
        {"*it* _it_ snake_case_name", {{Span::Italic, "it", ""}, {Span::Plain, " ", ""}, {Span::Italic, "it", ""},
                                          {Span::Plain, " snake_case_name", ""}}},
        {"* not", {{Span::Plain, "* not", ""}}},
        {"x*y*", {{Span::Plain, "x*y*", ""}}},
        {"[Printing]( printing#booklets )!", {{Span::Link, "Printing", "printing#booklets"}, {Span::Plain, "!", ""}}},
        {"[no link] (x)", {{Span::Plain, "[no link] (x)", ""}}},
    };
    for (const auto& [text, spans] : cases)
        EXPECT_EQ(ParseInline(text), spans) << text;
}

TEST(HelpPages, AnchorsKeepLettersDigitsAndOneDash)
{
    EXPECT_EQ(Anchor("Crash reports"), "crash-reports");
    // A run of other characters gives one dash, so the comma with its blank and the dash between
    // two blanks both shrink to one.
    EXPECT_EQ(Anchor("Names, pronouns - and 2 more!"), "names-pronouns-and-2-more");
    EXPECT_EQ(Anchor(" -Leading"), "leading");
    // The two bytes of the accented letter are left out, so the anchor is pure ASCII. Dashes at
    // either end are dropped as well.
    EXPECT_EQ(Anchor("Caf\xC3\xA9 menu"), "caf-menu");
    EXPECT_EQ(Anchor("Ends -"), "ends");
}

TEST(HelpPages, SearchScoresTitlesHeadingsAndTheBody)
{
    std::vector<Page> pages = {
        ParsePage("a", "# Zebra crossing\n## Zebra facts\nNothing here."),
        ParsePage("b", "# Other\nzebra zebra zebra zebra zebra zebra zebra zebra zebra zebra zebra stripes"),
        ParsePage("c", "# Third\nA long first paragraph that runs on and on before the word appears, here: "
                       "stripes, and a zebra too.\n\nMore text after it."),
    };
    std::vector<SearchResult> zebra = Search(pages, "ZEBRA");
    ASSERT_EQ(zebra.size(), 3u);
    EXPECT_EQ(zebra[0].page, 0);
    // The whole score comes from the title and headings, since the text below them lacks the word;
    // for the same reason there is no snippet.
    EXPECT_EQ(zebra[0].score, 28);
    EXPECT_EQ(zebra[0].snippet, "");
    EXPECT_EQ(zebra[1].page, 1);
    // The word stands eleven times in the text. The cap keeps a page that repeats a word below one
    // that has it in its title.
    EXPECT_EQ(zebra[1].score, 10) << "the body counts at most ten";
    EXPECT_EQ(zebra[1].snippet.rfind("zebra zebra", 0), 0u) << "near the start: no leading dots";
    EXPECT_EQ(zebra[2].score, 1);
    EXPECT_EQ(zebra[2].snippet.rfind("...", 0), 0u);
    // With dots at both ends, 6 of the 116 bytes are dots, which leaves at most 110 for the text.
    EXPECT_LE(zebra[2].snippet.size(), 116u);
    EXPECT_EQ(zebra[2].snippet.substr(zebra[2].snippet.size() - 3), "...");

    // A page must contain both words, so the first page, without stripes, drops out. The comma
    // only separates them.
    std::vector<SearchResult> both = Search(pages, "zebra, stripes");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].page, 1);
    EXPECT_EQ(both[1].page, 2);
    // A query without a letter or digit has no words to look for and finds nothing, rather than
    // matching each page.
    EXPECT_TRUE(Search(pages, "?!, ...").empty());
    EXPECT_TRUE(Search(pages, "").empty());
}

TEST(HelpPages, WindowKeysAndTheirPages)
{
    // The part before the ## is the key, unless it is empty; then the part after it is.
    EXPECT_EQ(KeyOfName("Help###help"), "help");
    EXPECT_EQ(KeyOfName("##signin"), "signin");
    EXPECT_EQ(KeyOfName("Print preview##3"), "Print preview");
    EXPECT_EQ(KeyOfName("Changed by someone else"), "Changed by someone else");
    // Pupil windows carry a number in their names; cutting it off lets them share one key and so
    // one help page.
    EXPECT_EQ(KeyOfName("ReportPupil12###ReportPupil12"), "Report");
    EXPECT_EQ(WindowKey(nullptr), "");

    std::vector<Page> pages = LoadBuiltinPages();
    // The key is matched without regard to case.
    EXPECT_EQ(pages[size_t(PageForWindow(pages, "SIGNIN"))].id, "signing-in");
    EXPECT_EQ(pages[size_t(PageForWindow(pages, "Report"))].id, "writing");
    // -1 stands for no page, because 0 is a valid index; it has to be ruled out before indexing.
    EXPECT_EQ(PageForWindow(pages, "no such window"), -1);
}

TEST(HelpPages, TheBuiltInPagesInContentsOrder)
{
    std::vector<Page> pages = LoadBuiltinPages();
    const std::vector<std::pair<const char*, const char*>> expected = {{"getting-started", "Getting started"},
        {"signing-in", "Signing in"}, {"pupil-list", "The pupil list"}, {"writing", "Writing a report"},
        {"markup", "Names and pronouns"}, {"editing-menu", "The right-click menu"},
        {"statement-banks", "Statement banks"}, {"spelling", "Spelling and word choice"},
        {"groupwriter", "GroupWriter"}, {"manager", "Manager, assessments and attendance"}, {"ai", "AI"},
        {"printing", "Printing, PDFs and Word"}, {"email", "Emailing reports"},
        {"history", "History and getting text back"}, {"admin-school", "Setting up the school"},
        {"admin-people", "Teachers and pupils"}, {"layouts", "Layouts"}, {"tutorials", "Tutorials"},
        {"keyboard", "Keyboard shortcuts"}, {"scripts-and-ai-access", "Commands, scripts and AI access"},
        {"updates", "Updates"}, {"troubleshooting", "Troubleshooting"}};
    // Must hold before the loop, which uses the same index for both lists.
    ASSERT_EQ(pages.size(), expected.size());
    std::set<std::string> ids;
    std::vector<std::string> sections;
    for (size_t i = 0; i < pages.size(); i++) {
        EXPECT_EQ(pages[i].id, expected[i].first);
        EXPECT_EQ(pages[i].title, expected[i].second);
        ids.insert(pages[i].id);
        // A section is noted when it differs from the page before, so one whose pages are not next
        // to each other would be listed twice and fail the comparison below.
        if (sections.empty() || sections.back() != pages[i].section)
            sections.push_back(pages[i].section);
        int headingsOne = 0;
        for (const Block& b : pages[i].blocks)
            headingsOne += b.kind == Block::Heading && b.level == 1;
        EXPECT_EQ(headingsOne, 1) << pages[i].id;
    }
    EXPECT_EQ(sections, (std::vector<std::string>{"Getting started", "Writing reports", "AI", "Printing and sharing",
                            "For the administrator", "Tutorials", "Reference"}));
    // Index 11 is the printing page and index 4 the markup page in the order above; a page put in
    // before them shifts both.
    EXPECT_EQ(pages[11].windows,
        (std::vector<std::string>{"Print preview", "Booklet printing", "Pages to print", "Save format"}));
    EXPECT_EQ(pages[4].windows.size(), 0u);

    // Links name page ids only; the crash-report menu's heading is there.
    for (const Page& page : pages)
        for (const Block& b : page.blocks) {
            // Table cells and plain text are gathered in one list, so that links in tables are
            // checked too.
            std::vector<std::vector<Span>> all = b.cells;
            all.push_back(b.spans);
            for (const auto& spans : all)
                for (const Span& span : spans) {
                    if (span.kind == Span::Link) {
                        // The target is compared whole, so a link with an anchor, such as
                        // printing#booklets, would fail here although the parser accepts it.
                        EXPECT_TRUE(ids.count(span.target)) << page.id << " links to " << span.target;
                    }
                }
        }
    bool crash = false;
    // Looks in the last page, troubleshooting. Both the anchor and the visible heading must match,
    // so rewording the heading breaks this.
    for (const Block& b : pages.back().blocks)
        crash = crash || (b.kind == Block::Heading && b.anchor == "crash-reports" && SpanText(b.spans) == "Crash reports");
    EXPECT_TRUE(crash);
}

} // namespace
} // namespace qv::help
