// The laid-out documents of the cases that matter, as the qv_pages tool
// writes them, against the golden files in tests/fixtures/pages. With
// QV_UPDATE_GOLDEN=1 the golden files are written afresh instead, and what
// changed is shown.
#include <gtest/gtest.h>

#include <cstdlib>

#include "layout/parts.h"
#include "layout/section_list.h"
#include "output/tool/page_tool.h"
#include "tests/output/pinned_fonts.h"
#include "tests/support/support.h"

using namespace qv;
using layout::Entry;

namespace {

// A school report's sentences, read for the demonstration pupil.
std::string Sentences(int count)
{
    static const char* const sentences[] = {
        "[forename] has worked hard in every lesson this term and [his/her] effort shows in [his/her] books.",
        "[He/She] listens carefully, asks thoughtful questions and is always willing to share ideas with the class.",
        "Written work is neat, well organised and usually finished on time.",
        "Next term [he/she] should read more widely at home to build a richer vocabulary.",
        "[He/She] has been a kind friend to others and a real help around the classroom.",
    };
    std::string text;
    for (int i = 0; i < count; i++) {
        if (i)
            text += i % 6 == 5 ? "\n" : " ";
        text += sentences[i % 5];
    }
    return text;
}

// An advanced layout made entry by entry.
struct Layout {
    std::vector<Entry> entries;
    std::vector<legacy::Subject> subjects;

    void Add(int32_t kind, int32_t box = 0, int32_t subject = 0) { entries.push_back(layout::NewPart(kind, box, subject)); }
    void Header(const std::string& settings = {})
    {
        Add(page::kHeader);
        entries.back().SetText(1, settings);
    }
    void PageBreak()
    {
        Add(page::kFooter);
        Add(page::kPageGap);
        Add(page::kHeader);
    }
    // Subject start, Title, Report and Subject end, the report holding text.
    void Subject(int32_t id, const std::string& name, const std::string& text, int32_t box = 1, int32_t minLines = 3)
    {
        subjects.push_back({id, name, ""});
        Add(page::kSubjectStart, box, id);
        Add(page::kTitle, box, id);
        Add(page::kReport, box, id);
        entries.back().SetInt(3, -minLines);
        entries.back().SetText(5, text);
        Add(page::kSubjectEnd, box, id);
    }
    void Report(const std::string& text, int32_t minLines = 0)
    {
        Add(page::kReport);
        entries.back().SetInt(3, -minLines);
        entries.back().SetText(5, text);
    }

    std::string File() const
    {
        qv::layout::LayoutFile file;
        file.name = "Golden";
        file.advanced = true;
        file.subjects = subjects;
        file.sectionList = layout::JoinEntries(entries);
        return qv::layout::WriteLayoutFile(file);
    }
};

struct GoldenCase {
    const char* name;
    Layout layout;
    std::string settings;
};

std::vector<GoldenCase> Cases()
{
    std::vector<GoldenCase> cases;

    // The third subject passes the bottom margin by a little: with reports
    // kept whole it moves, title and all, to a new page.
    {
        Layout l;
        l.Header();
        l.Subject(1, "English", Sentences(1), 1, 24);
        l.Subject(2, "Mathematics", Sentences(2), 1, 22);
        l.Subject(3, "Science", Sentences(1));
        l.Add(page::kFooter);
        cases.push_back({"subject_moved", l, "subbreaks=0"});
    }
    // A report longer than two pages, boxed: split into slices, each page's
    // part closed by the box's bottom and opened again by its top. Large
    // type keeps the words few.
    {
        Layout l;
        l.Header();
        l.Subject(1, "English", Sentences(2), 2);
        l.Subject(2, "Mathematics", Sentences(16), 2);
        l.Add(page::kFooter);
        cases.push_back({"report_split", l, "subbreaks=1\nreportf=Arial,26"});
    }
    // Two columns of unequal height: the shorter one's report grows so both end together.
    {
        Layout l;
        l.Header();
        Entry columns = layout::NewPart(page::kColumns, 0, 0);
        columns.SetInt(1, 60);
        columns.SetText(2, "700,0");
        l.entries.push_back(columns);
        l.Report(Sentences(2));
        l.Add(page::kPostText);
        l.entries.back().SetText(2, "Signed: ____________");
        l.Add(page::kNextColumn);
        l.Report(Sentences(5));
        l.Add(page::kEndOfColumns);
        l.Report("Below the columns.");
        l.Add(page::kFooter);
        cases.push_back({"column_growth", l, {}});
    }
    // First, odd and even pages each with their own header and footer.
    {
        Layout l;
        l.Header();
        for (int page = 0; page < 4; page++) {
            if (page)
                l.PageBreak();
            l.Report("Page body " + std::to_string(page + 1) + ".");
        }
        l.Add(page::kFooter);
        cases.push_back({"headers_footers", l,
            "fheader=First header [school]\nffooter=First footer\n"
            "oheader=[r]Odd header [forename]\nofooter=Odd footer[r][pageno,Page ]\n"
            "eheader=Even header [surname]\nefooter=[c]Even footer [pageno]"});
    }
    // The demonstration school's front page: the school, its logo (the
    // stand-in picture while the school has none) and the title in one
    // frame, the pupil's details in another.
    {
        Layout l;
        l.Header();
        Entry surface = layout::NewPart(page::kCustomSurface, 0, 0);
        surface.SetText(3, layout::FrontPageTemplates()[0]);
        l.entries.push_back(surface);
        l.Add(page::kFooter);
        cases.push_back({"front_page", l, {}});
    }
    // A surface's elements: a portrait the printed page leaves out, a box,
    // a circle and frames in the border colour, drawn from the last line up.
    {
        Layout l;
        l.Header();
        Entry surface = layout::NewPart(page::kCustomSurface, 0, 0);
        surface.SetText(3, "text c,300,c:[school]\nlogo c,900,,900\nframe c,850,1700,1500\n; a comment\n"
                           "portrait 200,400,300\nbox 1000,2000,200,,255,0,0,128\n"
                           "circle 1500,2200,100,0,0,255,,4\ntext 100,2400,l,title,14,bi,#a00000:[forename]");
        l.entries.push_back(surface);
        l.Add(page::kFooter);
        cases.push_back({"surface_elements", l, "borderc=#336699"});
    }
    // Every page-number form, from two starts.
    const std::string forms = "ffooter=[pageno]|[pageno+1]|[pageno,Page ]|[pageno,p. ,roman]|[pageno,,roman,lower]"
                              "|[pageno,No. ,decimal,upper]\n";
    for (const char* start : {"start=0\npage0=0", "start=-2\npage0=1"}) {
        Layout l;
        l.Header();
        for (int page = 0; page < 5; page++) {
            if (page)
                l.PageBreak();
            l.Report("Page " + std::to_string(page + 1));
        }
        l.Add(page::kFooter);
        std::string settings = forms;
        for (const char* key : {"ofooter", "efooter"})
            settings += std::string(key) + forms.substr(7);
        cases.push_back({start[6] == '0' ? "page_numbers" : "page_numbers_from_minus_two", l, settings + start});
    }
    return cases;
}

// The lines of a text.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A line diff ("-" the golden file's, "+" the new document's), with two
// lines of context, through the longest common run of lines.
std::string Difference(const std::string& before, const std::string& after)
{
    const std::vector<std::string> a = Lines(before), b = Lines(after);
    const size_t n = a.size(), m = b.size();
    std::vector<std::vector<uint32_t>> common(n + 1, std::vector<uint32_t>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    struct Line {
        char mark;
        std::string text;
    };
    std::vector<Line> all;
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            all.push_back({' ', a[i++]});
            j++;
        } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
            all.push_back({'-', a[i++]});
        } else {
            all.push_back({'+', b[j++]});
        }
    }
    std::string out;
    size_t shown = 0;
    for (size_t k = 0; k < all.size(); k++) {
        bool near = false;
        for (size_t d = k >= 2 ? k - 2 : 0; d <= k + 2 && d < all.size(); d++)
            near = near || all[d].mark != ' ';
        if (!near)
            continue;
        if (shown != k)
            out += "@@ line " + std::to_string(k + 1) + "\n";
        out += all[k].mark;
        out += all[k].text + "\n";
        shown = k + 1;
        if (out.size() > 20000) {
            out += "...\n";
            break;
        }
    }
    return out;
}

} // namespace

TEST(GoldenPages, TheCasesThatMatterLayOutAsTheGoldenFilesSay)
{
    const char* update = std::getenv("QV_UPDATE_GOLDEN");
    const bool regenerate = update && std::string(update) == "1";
    test::TempFolder temp;
    for (const GoldenCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test::WriteWholeFile(temp / "layout.pfl", c.layout.File()));
        pagetool::Options options;
        options.layoutFile = temp.Utf8() + "/layout.pfl";
        options.ownTexts = true;
        options.settings = c.settings;
        render::FontLibrary fonts(test::PinnedFontFiles());
        json::Value document;
        std::string error;
        ASSERT_TRUE(pagetool::LayOutPupils(options, fonts, document, error)) << error;
        const std::string text = pagetool::ToJsonText(document);

        const std::filesystem::path golden = test::FixturePath(std::string("pages/") + c.name + ".json");
        const std::string before = test::FileText(golden);
        if (before == text)
            continue;
        if (regenerate) {
            ASSERT_TRUE(test::WriteWholeFile(golden, text));
            std::printf("%s written afresh:\n%s", golden.string().c_str(), Difference(before, text).c_str());
            continue;
        }
        ADD_FAILURE() << golden.string() << " differs (QV_UPDATE_GOLDEN=1 writes it afresh):\n"
                      << Difference(before, text);
    }
}

TEST(GoldenPages, TheDifferenceShowsWhatChanged)
{
    EXPECT_EQ(Difference("a\nb\nc\n", "a\nb\nc\n"), "");
    EXPECT_EQ(Difference("1\n2\n3\n4\n5\n6\n7\n", "1\n2\n3\nfour\n5\n6\n7\n"), "@@ line 2\n 2\n 3\n-4\n+four\n 5\n 6\n");
    EXPECT_EQ(Difference("", "new\n"), "+new\n");
}
