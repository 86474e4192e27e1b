// Unicode line breaking against the Unicode Consortium's own test file, and
// the cases the rules are easy to get wrong on.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/texteditor/editor_frame.h"
#include "texteditor/text_editor.h"

using qv::TextEditor;
namespace rule = qv::texteditor::lineBreakRule;

namespace {

// One line of the test file: its characters, whether a break may come
// between each two, and for each character the class name and the rule the
// file gives for the boundary before it (from the line's comment).
struct Case {
    std::u32string text;
    std::vector<bool> breaks;
    std::vector<std::string> classes;
    std::vector<std::string> rules;
    std::string line;
};

std::vector<Case> ReadCases()
{
    std::vector<Case> cases;
    std::ifstream in(std::string(QV_UNICODE_DIR) + "/auxiliary/LineBreakTest.txt");
    const std::regex described(R"(\[([0-9.]+)\][^(\[]*\(([^)]+)\))");
    std::string line;
    while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        std::istringstream words(line.substr(0, hash));
        Case c;
        c.line = line;
        for (std::string w; words >> w;) {
            if (w == "\xC3\xB7") // ÷
                c.breaks.push_back(true);
            else if (w == "\xC3\x97") // ×
                c.breaks.push_back(false);
            else
                c.text.push_back(char32_t(std::stoul(w, nullptr, 16)));
        }
        if (c.text.empty())
            continue;
        // The marks before the first character and after the last are sot and eot.
        c.breaks = std::vector<bool>(c.breaks.begin() + 1, c.breaks.end() - 1);
        const std::string comment = hash == std::string::npos ? "" : line.substr(hash);
        for (std::sregex_iterator m(comment.begin(), comment.end(), described), e; m != e; ++m) {
            c.rules.push_back((*m)[1]);
            c.classes.push_back((*m)[2]);
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

// Whether a break may come after each glyph but the last, in the Unicode mode.
std::vector<bool> Breaks(const std::u16string& text, const TextEditor::LineBreaker& settings = {})
{
    TextEditor::LineBreaker breaker = settings;
    breaker.unicode = true;
    TextEditor::Line line;
    for (char16_t c : text)
        line.glyphs.push_back({c});
    breaker.analyse(line);
    std::vector<bool> breaks;
    for (size_t i = 0; i + 1 < line.glyphs.size(); i++)
        breaks.push_back(line.glyphs[i].breakAction != 2);
    return breaks;
}

// Breaks as text: "/" where a break may come, "-" where none may.
std::string Marks(const std::u16string& text, const TextEditor::LineBreaker& settings = {})
{
    std::string marks;
    for (bool b : Breaks(text, settings))
        marks += b ? '/' : '-';
    return marks;
}

// The differences between the editor's rules and the test file's that the
// editor means to have, each recognised at a boundary (between characters
// i and i + 1) where the two disagree.
struct Difference {
    const char* why;
    bool (*explains)(const Case& c, size_t i);
    size_t lines; // how many test lines differ for this reason
};

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

const Difference differences[] = {
    {"Complex-context marks (SA with General_Category Mn or Mc) read as AL, as every SA does, not as "
     "combining marks that attach to the character before",
     [](const Case& c, size_t i) { return StartsWith(c.classes[i], "SA_M") || StartsWith(c.classes[i + 1], "SA_M"); },
     108},
    {"The number rule (LB25) looks back from the glyph just before the boundary, so a combining mark "
     "attached to a digit hides the digit: no × between 0 U+0308 and a digit, a prefix or a postfix",
     [](const Case& c, size_t i) { return StartsWith(c.rules[i + 1], "25.") && StartsWith(c.classes[i], "CM"); }, 5},
};

} // namespace

TEST(LineBreaking, AgreesWithTheUnicodeTestFileOverTheBmp)
{
    const std::vector<Case> cases = ReadCases();
    ASSERT_GT(cases.size(), 19000u) << "LineBreakTest.txt not found under " << QV_UNICODE_DIR;
    size_t tested = 0;
    std::map<const Difference*, size_t> seen;
    for (const Case& c : cases) {
        std::u16string text;
        for (char32_t cp : c.text)
            text += char16_t(cp);
        if (std::any_of(c.text.begin(), c.text.end(), [](char32_t cp) { return cp > 0xFFFF; }))
            continue; // glyphs hold the Basic Multilingual Plane only
        ASSERT_EQ(c.classes.size(), c.text.size()) << c.line;
        tested++;
        const std::vector<bool> ours = Breaks(text);
        const Difference* reason = nullptr;
        for (size_t i = 0; i < ours.size(); i++) {
            if (ours[i] == c.breaks[i])
                continue;
            reason = nullptr;
            for (const Difference& d : differences)
                if (d.explains(c, i))
                    reason = &d;
            if (!reason) {
                ADD_FAILURE() << "Boundary " << i << " of: " << c.line;
                break;
            }
        }
        if (reason)
            seen[reason]++;
    }
    EXPECT_GT(tested, 15000u);
    for (const Difference& d : differences)
        EXPECT_EQ(seen[&d], d.lines) << d.why;
}

TEST(LineBreaking, EdgeCasesOfTheRules)
{
    struct Row {
        std::u16string text;
        std::string marks;
    };
    const Row rows[] = {
        {u"a b", "-/"},
        {u"a  b", "--/"},
        {u"x (y", "-/-"},
        {u"foo(  bar", "--------"},
        {u"1,000.50", "-------"},
        {u"$10", "--"},
        {u"10%", "--"},
        {u"a\u2011b", "--"},  // a non-breaking hyphen glues
        {u"a\u2014b", "//"},  // an em dash breaks on either side
        {u"\u2014\u2014", "-"}, // but not between two
        {u"a\u0308b", "--"},    // a combining mark stays with its letter
        {u" \u0308b", "/-"},    // after a space it counts as a letter
        {u"\u00AB a", "--"},    // an initial quote at the start keeps to what follows
        {u"\u2018a b", "--/"},
        {u")  \u203C", "---"}, // a nonstarter after a closing bracket and spaces
        {u")  a", "--/"},
        {u"a\u200B b", "--/"}, // spaces after a zero-width space, then a break
    };
    for (const Row& r : rows) {
        std::u16string text = r.text;
        EXPECT_EQ(Marks(text), r.marks) << std::string(text.begin(), text.end());
    }
}

TEST(LineBreaking, ARuleSwitchedOffNoLongerDecides)
{
    struct Row {
        size_t rule;
        std::u16string text;
        std::string on, off;
    };
    const Row rows[] = {
        {rule::LB28, u"ab", "-", "/"},
        {rule::LB13, u"a)", "-", "/"},
        {rule::LB25, u"$10", "--", "//"},
        {rule::LB14, u"( a", "--", "//"},
    };
    for (const Row& r : rows) {
        TextEditor::LineBreaker breaker;
        EXPECT_EQ(Marks(r.text, breaker), r.on) << r.rule;
        breaker.rules[r.rule] = false;
        EXPECT_EQ(Marks(r.text, breaker), r.off) << r.rule;
    }
}

TEST(LineBreaking, WithEveryRuleOffEveryBoundaryAllowsABreak)
{
    TextEditor::LineBreaker breaker;
    breaker.rules.fill(false);
    EXPECT_EQ(Marks(u"ab (c)\u0308 1.5", breaker), std::string(10, '/'));
}

TEST(LineBreaking, WrapsRowsWhereTheRulesAllow)
{
    TextEditor e;
    e.wordWrap = true;
    e.geometry.visibleColumns = 7;
    e.rows.lineBreaker.unicode = true;
    e.setText("say \u00AB hi \u00BB now");
    qv::test::EditorFrame(e);
    // Nothing breaks inside the quotation marks and their spaces, so the
    // second row is cut where it fills up.
    ASSERT_EQ(e.rows.rows.size(), 3u);
    const auto& sections = *e.document.lines[0].sections;
    EXPECT_EQ(sections[0].end, 4u);  // "say "
    EXPECT_EQ(sections[1].end, 11u); // "« hi » "
    EXPECT_EQ(sections[2].end, 14u); // "now"

    // The default mode breaks after every blank.
    e.rows.lineBreaker.unicode = false;
    e.document.lines[0].needsMeasuring = true;
    e.document.changed = true;
    qv::test::EditorFrame(e);
    EXPECT_EQ((*e.document.lines[0].sections)[0].end, 6u); // "say « "
}
