// Grades parts: a row each or across, the value boxes and their width, the
// editor's outlines, dashes and choice areas, and the hint of a school
// without grades.
#include <gtest/gtest.h>

#include "output/grades_part.h"
#include "output/page_builder.h"
#include "output/page_texts.h"
#include "tests/output/page_fixture.h"
#include "tests/output/ten_metrics.h"

using namespace qv;
using namespace qv::page;
using qv::test::MakePart;
using qv::test::MakeSection;

namespace {

constexpr float kLh = 50; // the grades font: 10 points, lines 1.25 em

// Holds the style, parts, sections and metrics that one layout reads. Input takes pointers to the
// first three, so a case has to stay alive while LayOut runs. Tests change these members between
// construction and LayOut.
struct GradesCase {
    Style style;
    std::vector<Part> parts;
    std::vector<Section> sections;
    test::TenMetrics metrics;
    bool editor = false;
    bool readOnly = false;

    // The grade is a comma-separated list with one value for each scale, in the order of
    // style.grades. A choice scale takes an index from 0, so "1,85" gives "Good" and "85%". The
    // list picks the scales the part shows: "0" leaves just the first one.
    explicit GradesCase(std::string grade, int32_t across = 0, std::string list = {})
    {
        Part report = MakePart(kReport);
        report.subject = 5;
        Part grades = MakePart(kGrades, std::move(list));
        grades.subject = 5;
        grades.laidOut = across;
        // The order matters: the report becomes region 0 and the grades region 1, which ItemsOf
        // and the tests rely on.
        parts = {report, grades};
        Section section = MakeSection("Text.");
        section.grade = std::move(grade);
        sections = {section};
        style.fonts[kGradesFont] = StyleFont{"Face", 10, false, false, false, false, 0x336699};
        // The first scale is a list of choices. In the second, the typed value takes the place of
        // the "$", so 85 reads "85%".
        style.grades = {{true, "Effort", "Poor,Good,Excellent"}, {true, "Score", "$%"}};
    }

    // Builds a new Input on each call, so a test can flip editor or readOnly and lay the same case
    // out again.
    Document LayOut()
    {
        Input input;
        input.style = &style;
        input.parts = &parts;
        input.sections = &sections;
        input.editor = editor;
        input.readOnly = readOnly;
        input.outsideControls = true;
        return LayOutReport(input, metrics);
    }
};

// Looks at the first page alone, in the grades region unless told otherwise. The items are copied
// out, so the result may outlive the Document it came from.
std::vector<Item> ItemsOf(const Document& doc, uint8_t kind, int32_t region = 1)
{
    std::vector<Item> out;
    for (const Item& item : doc.pages.at(0).items)
        if (item.kind == kind && item.region == region)
            out.push_back(item);
    return out;
}

// The defaulted comparison is exact, floats included, and lets whole vectors of placed texts be
// compared in one expectation.
struct Placed {
    std::string text;
    float x, y;
    bool operator==(const Placed&) const = default;
};

// Measures y from the top of the grades region, so the expected numbers don't shift with the
// height of the report above it. The x stays a page position.
std::vector<Placed> Texts(const Document& doc)
{
    std::vector<Placed> out;
    const float top = doc.regions.at(1).y;
    for (const Item& t : ItemsOf(doc, kText))
        out.push_back({t.text, t.x, t.y - top});
    return out;
}

} // namespace

// With the left margin at 150, titles start at 162. "Effort" ends at 222, the box starts 30
// further on at 252, and its 12 of padding puts the value at 264. "Score" is shorter, yet its
// value has the same x.
TEST(GradesPart, ARowEachPutsEveryBoxAtOneX)
{
    GradesCase c("1,85");
    const Document doc = c.LayOut();
    const Region& region = doc.regions.at(1);
    // "Effort" is the widest title (60); the values start 30 past it.
    EXPECT_EQ(Texts(doc), (std::vector<Placed>{{"Effort", 162, 12}, {"Good", 264, 12}, {"Score", 162, 78},
                                              {"85%", 264, 78}}));
    // A row takes the line and 16 more, 66 in all, which puts the second row at 12 + 66 = 78.
    EXPECT_FLOAT_EQ(region.height, 12 + 2 * (kLh + 16));
    for (const Item& t : ItemsOf(doc, kText))
        EXPECT_EQ(t.colour, 0x336699u);
    EXPECT_TRUE(ItemsOf(doc, kRect).empty()) << "no outlines in print";
    EXPECT_TRUE(region.choiceAreas.empty()) << "no clicks in print";
}

TEST(GradesPart, TheEditorOutlinesEachBoxAndRecordsItsChoiceArea)
{
    // One comma makes two values, both empty.
    GradesCase c(",");
    c.editor = true;
    const Document doc = c.LayOut();
    const Region& region = doc.regions.at(1);
    const std::vector<Placed> texts = Texts(doc);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1], (Placed{"-", 264, 12})) << "an empty value shows a dash";
    std::vector<Item> outlines;
    // The width and the colour pick the box outlines out from other rectangles the editor may draw
    // in this region.
    for (const Item& r : ItemsOf(doc, kRect))
        if (r.lineWidth == 2 && r.colour == 0x404040)
            outlines.push_back(r);
    ASSERT_EQ(outlines.size(), 2u);
    const float bw = 120 + 24; // "Satisfactory" and the padding
    // The box reaches 4 above and below its line of text: it starts at 12 - 4 = 8 and is 50 + 8 =
    // 58 high.
    EXPECT_EQ((Rect{outlines[0].x, outlines[0].y - region.y, outlines[0].w, outlines[0].h}),
              (Rect{252, 8, bw, kLh + 8}));
    ASSERT_EQ(region.choiceAreas.size(), 2u);
    // Choice areas are recorded in page positions, so region.y is added here. The second row's
    // text is at 78 and its box at 74.
    EXPECT_EQ((Rect{region.choiceAreas[1].x, region.choiceAreas[1].y, region.choiceAreas[1].w,
                    region.choiceAreas[1].h}),
              (Rect{252, region.y + 74, bw, kLh + 8}));
    // The scale is the index into style.grades, here that of "Score".
    EXPECT_EQ(region.choiceAreas[1].scale, 1);

    c.readOnly = true;
    for (const Item& t : ItemsOf(c.LayOut(), kText))
        if (t.text == "Effort") {
            EXPECT_EQ(t.colour, Grey(0x336699)) << "read-only grades are grey";
        }
}

// Each case checks the choice area of the first scale, since its x and width are those of the box.
TEST(GradesPart, BoxWidthsFollowTheWidestValue)
{
    struct Case {
        const char* name;
        int32_t left, right; // margins
        std::string effortTitle, values;
        float x, w;
    };
    // Twenty letters of 10 and 24 of padding give 224. With the right edge at 1950, a box of 144
    // that ends 12 short of it starts at 1794. With both margins at 1000 the room runs from 1000
    // to 1100, so the box starts at 1012 and keeps 1100 - 12 - 1012 = 76.
    const std::vector<Case> cases = {
        {"Satisfactory is the least", 150, 150, "Effort", "A,B", 252, 144},
        {"a long choice widens every box", 150, 150, "Effort", "Poor,Outstanding progress", 252, 224},
        {"a very wide title: the box still ends by the edge", 150, 150, std::string(200, 'T'), "A", 1794, 144},
        {"too little room: the box is narrowed", 1000, 1000, "Effort", "A", 1012, 76},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GradesCase c("0,1", 0, "0");
        c.style.left = k.left;
        c.style.right = k.right;
        c.style.grades[0] = {true, k.effortTitle, k.values};
        c.editor = true;
        const Document doc = c.LayOut();
        // Stops the test before the index below could run past an empty list.
        ASSERT_EQ(doc.regions.at(1).choiceAreas.size(), 1u) << "only the listed scale";
        const GradeChoiceBox& box = doc.regions[1].choiceAreas[0];
        EXPECT_EQ(box.x, k.x);
        EXPECT_EQ(box.w, k.w);
    }
}

// The sixth label starts at 1616 and its box ends at 1840. A seventh would start at 1870 and end
// at 2094, past the edge at 1950, so it moves to the next line.
TEST(GradesPart, AcrossWrapsBeforeALabelAndBoxThatWouldPassTheEdge)
{
    GradesCase c("");
    c.parts[1].laidOut = 1;
    c.style.grades.assign(9, {true, "Effort", "A,B"});
    // A leading ";" hides the title but keeps the box, so the scale still takes 10 + 144 + 30 =
    // 184 across.
    c.style.grades[1].name = ";hidden";
    const Document doc = c.LayOut();
    const std::vector<Placed> texts = Texts(doc);
    // "Effort:" takes 70 + 10, the box 144 and the gap 30; a hidden title
    // only its 10. Six labels fit on the first line.
    ASSERT_EQ(texts.size(), 8u);
    // With no grades set, print draws no value texts, so the labels of the eight scales with a
    // title are the whole list.
    EXPECT_EQ(texts[0], (Placed{"Effort:", 162, 12}));
    EXPECT_EQ(texts[1], (Placed{"Effort:", 162 + 184 + 254, 12})) << "the hidden title left no label";
    EXPECT_EQ(texts[5], (Placed{"Effort:", 162 + 184 + 5 * 254, 12}));
    EXPECT_EQ(texts[6], (Placed{"Effort:", 162, 78}));
    EXPECT_EQ(texts[7], (Placed{"Effort:", 162 + 254, 78}));
    EXPECT_FLOAT_EQ(doc.regions.at(1).height, 78 + kLh + 16);
}

TEST(GradesPart, WithoutGradesTheEditorShowsAHint)
{
    GradesCase c("");
    c.style.grades.clear();
    Document doc = c.LayOut();
    // The height is the same in print as in the editor below, although print leaves the space
    // empty.
    EXPECT_FLOAT_EQ(doc.regions.at(1).height, kLh + 24);
    EXPECT_TRUE(Texts(doc).empty()) << "nothing in print";

    c.editor = true;
    doc = c.LayOut();
    EXPECT_EQ(Texts(doc), (std::vector<Placed>{
                              {"No grades: the school's grades are set in School details.", 162, 12}}));
    EXPECT_FLOAT_EQ(doc.regions.at(1).height, kLh + 24);
}

// A title of spaces alone, one starting with ";" and an index past the last scale all come back
// empty. Spaces around a real title are kept.
TEST(GradesPart, TitlesAsWritten)
{
    GradesCase c("");
    c.style.grades = {{true, "  ", "A"}, {true, ";x", "A"}, {true, " Effort ", "A"}};
    const Style style = c.style;
    Input input;
    input.style = &style;
    input.parts = &c.parts;
    // GradeScaleTitle reads the scales through a Builder, so no page has to be laid out first.
    Builder builder(input, style, c.metrics);
    EXPECT_EQ(GradeScaleTitle(builder, 0), "");
    EXPECT_EQ(GradeScaleTitle(builder, 1), "");
    EXPECT_EQ(GradeScaleTitle(builder, 2), " Effort ");
    EXPECT_EQ(GradeScaleTitle(builder, 9), "");
}
