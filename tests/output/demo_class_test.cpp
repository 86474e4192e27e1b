// The demonstration class laid out as it prints, and through the qv_pages tool.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/json.h"
#include "editor/markup_context.h"
#include "editor/styled_runs.h"
#include "layout/parts.h"
#include "output/page_input.h"
#include "school/demo_school.h"
#include "tests/output/page_pictures.h"
#include "tests/output/pinned_fonts.h"

using namespace qv;

namespace {

std::string WithoutBlanks(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\r')
            out += c;
    return out;
}

#ifndef _WIN32
// Runs a command; its exit status, and what it printed in said.
int RunCommand(const std::string& command, std::string& said)
{
    said.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[65536];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        said.append(buffer, n);
    return pclose(pipe);
}
#endif

} // namespace

TEST(DemoClass, EveryPupilLaysOutOnThePagesTheLayoutHas)
{
    const ReportSetView view = MakeDemoReportSetView();
    const SchoolInfo school = MakeDemoSchoolInfo();
    render::FontLibrary fonts(test::PinnedFontFiles());
    ASSERT_EQ(view.pupils.size(), 24u);
    for (int row = 0; row < int(view.pupils.size()); row++) {
        SCOPED_TRACE(view.pupils[size_t(row)].forename);
        const ReportLayout& layout = view.LayoutForRow(row);
        // Its own pages: the front page, then one page for every subject.
        const auto pagesOfLayout = std::count_if(layout.parts.begin(), layout.parts.end(),
                                                 [](const page::Part& p) { return p.kind == page::kFooter; });
        page::Input input;
        input.style = &view.style;
        input.parts = &layout.parts;
        input.sections = &view.rows[size_t(row)].sections;
        input.context = markup::BuildContext(view, school, row, -1, true);
        input.contextFor = [&](int section) { return markup::BuildContext(view, school, row, section, true); };
        input.editor = false;
        input.breakPages = true;
        const page::Document doc = page::LayOutReport(input, fonts);

        EXPECT_EQ(int(doc.pages.size()), pagesOfLayout);
        EXPECT_FALSE(doc.overflow);
        for (const page::Region& r : doc.regions)
            EXPECT_FALSE(r.automatic) << "nothing needed a page of its own";

        // Every word of every report is on the page, in order.
        for (size_t i = 0; i < doc.regions.size(); i++) {
            const page::Region& region = doc.regions[i];
            if (region.kind != page::kReport)
                continue;
            const std::string& written = view.rows[size_t(row)].sections[size_t(region.section)].text;
            std::string drawn;
            for (const page::Item& item : doc.pages[size_t(region.page)].items)
                if (item.region == int32_t(i) && item.kind == page::kText)
                    drawn += item.text;
            EXPECT_EQ(WithoutBlanks(drawn),
                      WithoutBlanks(markup::PlainText(written, input.ContextFor(region.section))));
            EXPECT_EQ(region.page, 1);
            EXPECT_LE(region.y + region.height, doc.height - float(view.style.bottom));
        }
    }
}

// Each grid's words stand whole inside their cells, with the grid's inner
// gap to spare: the behaviour grid's long row labels included, which the
// next cell's background would otherwise cover.
TEST(DemoClass, EveryGridCellsWordsFitTheirColumn)
{
    const ReportSetView view = MakeDemoReportSetView();
    const SchoolInfo school = MakeDemoSchoolInfo();
    render::FontLibrary fonts(test::PinnedFontFiles());
    const int row = 0;
    page::Input input;
    input.style = &view.style;
    input.parts = &view.LayoutForRow(row).parts;
    input.sections = &view.rows[size_t(row)].sections;
    input.context = markup::BuildContext(view, school, row, -1, true);
    input.contextFor = [&](int section) { return markup::BuildContext(view, school, row, section, true); };
    input.breakPages = true;
    const page::Document doc = page::LayOutReport(input, fonts);

    constexpr float kGap = 6; // the demonstration grids' inner gap
    int grids = 0, words = 0;
    for (size_t i = 0; i < doc.regions.size(); i++) {
        const page::Region& region = doc.regions[i];
        if (region.kind != page::kGrid)
            continue;
        grids++;
        const std::vector<page::Item>& items = doc.pages[size_t(region.page)].items;
        for (const page::Item& text : items) {
            if (text.region != int32_t(i) || text.kind != page::kText)
                continue;
            words++;
            // Its cell's background: as wide as the column, and one unit more
            // under the line on its right.
            const page::Item* cell = nullptr;
            for (const page::Item& rect : items)
                if (rect.region == int32_t(i) && rect.kind == page::kRect && rect.lineWidth == 0
                    && rect.x <= text.x && text.x < rect.x + rect.w - 1 && rect.y <= text.y && text.y < rect.y + rect.h)
                    cell = &rect;
            ASSERT_NE(cell, nullptr) << text.text;
            EXPECT_LE(text.x + text.w + kGap, cell->x + cell->w - 1)
                << "\"" << text.text << "\" is " << text.w << " wide in a column of " << cell->w - 1;
        }
    }
    EXPECT_EQ(grids, 2);
    EXPECT_GE(words, 15);
}

#ifndef _WIN32
TEST(DemoClass, TheToolWritesEachPupilsDocument)
{
    std::string text;
    ASSERT_EQ(RunCommand(std::string(QV_PAGES_TOOL) + " --pupil all", text), 0);
    json::Value all;
    ASSERT_TRUE(json::Parse(text, all));
    const json::Value& pupils = all.Get("pupils");
    ASSERT_EQ(pupils.items.size(), 24u);
    EXPECT_EQ(pupils.items[0].GetString("pupil"), "Hannah Abbott");
    for (const json::Value& pupil : pupils.items) {
        EXPECT_EQ(pupil.Get("pages").items.size(), 2u) << pupil.GetString("pupil");
        EXPECT_EQ(pupil.GetString("width"), "2100");
        EXPECT_EQ(pupil.Get("fonts").items[0].GetString("file"), "LiberationSans-Regular.ttf");
    }

    // Bad requests say what is wrong and fail.
    for (const char* bad : {" --pupil 99", " --layout /nonexistent.pfl", " --bogus"}) {
        std::string said;
        EXPECT_NE(RunCommand(std::string(QV_PAGES_TOOL) + bad + " 2>&1", said), 0) << bad;
        EXPECT_FALSE(said.empty()) << bad;
    }
}

// Pillow, an independent reader, looks at the tool's pictures of the first
// pupil's pages at 254 dots per inch; they stay in the build folder
// (artefacts/demo_pupil_page1.png, ...) for a person to look at.
TEST(DemoClass, TheToolDrawsAPupilsPagesAsPicturesPillowReads)
{
    const std::filesystem::path folder = test::ArtefactPath("");
    std::filesystem::create_directories(folder);
    const std::string json = (folder / "demo_pupil.json").string();
    ASSERT_EQ(std::system((std::string(QV_PAGES_TOOL) + " --pupil 0 --out " + json).c_str()), 0);
    for (int page = 1; page <= 2; page++) {
        SCOPED_TRACE(page);
        const std::string png = (folder / ("demo_pupil_page" + std::to_string(page) + ".png")).string();
        std::filesystem::remove(png);
        const std::string draw = std::string(QV_PAGES_TOOL) + " --pupil 0 --dpi 254 --page " + std::to_string(page)
            + " --png " + png;
        ASSERT_EQ(std::system(draw.c_str()), 0);
        const std::string check = "/usr/bin/python3 " + std::string(QV_SOURCE_DIR) + "/tests/output/check_page_png.py "
            + png + " " + json + " " + std::to_string(page - 1) + " 254 2>&1";
        std::string said;
        EXPECT_EQ(RunCommand(check, said), 0) << said;
    }
    // A page the report doesn't have, and a resolution out of range.
    for (const char* bad : {" --page 9", " --dpi 5000", " --pupil all"}) {
        const std::string failing = std::string(QV_PAGES_TOOL) + " --png " + (folder / "never.png").string()
            + (std::string(bad).find("--pupil") == std::string::npos ? " --pupil 0" : "") + bad + " 2>/dev/null";
        EXPECT_NE(std::system(failing.c_str()), 0) << bad;
        EXPECT_FALSE(std::filesystem::exists(folder / "never.png")) << bad;
    }
}

// The front page read back by tesseract, an independent reader: the school,
// the title and the pupil's details in their frames, as a teacher sees them.
TEST(DemoClass, TheFrontPageCarriesTheSchoolTheTitleAndThePupil)
{
    if (std::system("command -v tesseract >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tesseract-ocr missing";
    const std::filesystem::path folder = test::ArtefactPath("");
    std::filesystem::create_directories(folder);
    const std::string png = (folder / "demo_front_page.png").string();
    ASSERT_EQ(std::system((std::string(QV_PAGES_TOOL) + " --pupil 0 --dpi 254 --page 1 --png " + png).c_str()), 0);
    std::string read;
    // One thread: OpenMP's spinning workers take minutes on a busy machine.
    ASSERT_EQ(RunCommand("OMP_THREAD_LIMIT=1 tesseract " + png + " - -l eng 2>/dev/null", read), 0);
    for (const char* words : {"Oakfield Primary School", "End of Year Report", "Hannah Abbott", "Year 4 Oak"})
        EXPECT_NE(read.find(words), std::string::npos) << words << " isn't on the page tesseract read:\n" << read;
}
#endif
