// What the output paths share: file names and pupils' names, the report's
// pictures as layout measures them and as the rasteriser asks for them, and
// one page drawn alone.
#include <gtest/gtest.h>

#include "output/output_job.h"
#include "output/report_output.h"
#include "school/demo_school.h"
#include "tests/output/pinned_fonts.h"

using namespace qv;

namespace {

// Starts from the demo set and cuts it to its first pupil and first row, so index 0 is the only
// pupil a test can name. Fields not passed in, such as the known-as name, keep their demo values.
ReportSetView OnePupil(const std::string& upn, const std::string& surname, const std::string& forename,
                       const std::string& report)
{
    ReportSetView view = MakeDemoReportSetView();
    view.pupils.resize(1);
    view.rows.resize(1);
    view.pupils[0].upn = upn;
    view.pupils[0].surname = surname;
    view.pupils[0].forename = forename;
    view.reportName = report;
    return view;
}

// Each byte is 200, alpha included, at four bytes a pixel. The tests compare only sizes and
// pointers, so the content needn't differ between pictures.
std::shared_ptr<render::Image> Picture(int w, int h)
{
    auto image = std::make_shared<render::Image>();
    image->width = w;
    image->height = h;
    image->pixels.assign(size_t(w) * size_t(h) * 4, 200);
    return image;
}

} // namespace

TEST(ReportOutput, FileNamesFromThePattern)
{
    const SchoolInfo school = MakeDemoSchoolInfo();
    struct Case {
        const char* pattern;
        const char* upn;
        bool surnameFirst;
        const char* report;
        const char* name;
    };
    // An empty field takes its separator with it, and a pattern that yields nothing falls back to
    // "Report". Each character a file name can't hold becomes one '-', so "*?" gives two. The last
    // case loses the dashes and blank before the name and the dots and blank after it.
    const Case cases[] = {
        {kDefaultFilePattern, "X100", true, "Spring term", "X100 - Lee, Ann - Spring term"},
        {kDefaultFilePattern, "", true, "Spring term", "Lee, Ann - Spring term"}, // no dangling " - "
        {kDefaultFilePattern, "", false, "Spring term", "Ann Lee - Spring term"},
        {"[upn]", "", true, "", "Report"},
        {"[report]", "", true, "Term: 1/2 *draft*?", "Term- 1-2 -draft--"}, // a trailing '-' stays
        {"--- [forename]. ..", "", true, "", "Ann"},
    };
    for (const Case& c : cases) {
        const ReportSetView view = OnePupil(c.upn, "Lee", "Ann", c.report);
        EXPECT_EQ(ReportFileName(c.pattern, view, school, 0, c.surnameFirst), c.name) << c.pattern;
    }
}

// Pupils' names are whatever the school's records hold: every name that
// comes out is valid UTF-8 a file system takes.
TEST(ReportOutput, FileNamesFromHostileNames)
{
    const SchoolInfo school = MakeDemoSchoolInfo();
    // Two bytes in UTF-8, so the 150 copies below make 300 bytes, well past the 200 a name may
    // have.
    const std::string e = "\xC3\xA9"; // é
    std::string longE;
    for (int i = 0; i < 150; i++)
        longE += e;
    struct Case {
        const char* what;
        std::string surname;
        std::string name;
    };
    // Each control byte becomes one '-', and each broken byte one U+FFFD (EF BF BD). The literal
    // is split after \xC3 because the escape would otherwise swallow the hex digits "ee". With the
    // leading "a", byte 200 falls inside an é, so the name stops at 1 + 198 = 199 bytes. In the
    // last case the cut at 200 leaves " . ." after the 196 y's, which shows that trailing blanks
    // and dots go after the cut, not before it.
    const Case cases[] = {
        {"control characters", "Lee\t\x01\x1F\x7F", "Lee----, Ann"},
        {"broken UTF-8", "L\xFF\xC3" "ee", "L\xEF\xBF\xBD\xEF\xBF\xBD" "ee, Ann"},
        {"very long", std::string(300, 'x'), std::string(200, 'x')},
        {"very long, cut inside no character", "a" + longE, "a" + longE.substr(0, 198)},
        {"cut before blanks and dots", std::string(196, 'y') + " . .zzz", std::string(196, 'y')},
    };
    for (const Case& c : cases) {
        const ReportSetView view = OnePupil("", c.surname, "Ann", "");
        EXPECT_EQ(ReportFileName("[name]", view, school, 0, true), c.name) << c.what;
    }
}

TEST(ReportOutput, PupilNamesAndNamesUsedTwiceInOneRun)
{
    ReportPupil p;
    p.forename = "Ann";
    p.knownAs = "Annie";
    p.surname = "Lee";
    // The forename is used, not the known-as name, in both orders. Without a surname the comma
    // goes too.
    EXPECT_EQ(PupilName(p, true), "Lee, Ann");
    EXPECT_EQ(PupilName(p, false), "Ann Lee");
    p.surname.clear();
    EXPECT_EQ(PupilName(p, true), "Ann");

    // Two pupils whose names come out the same no longer overwrite each
    // other's file; case doesn't tell files apart on every system.
    std::vector<std::string> used;
    EXPECT_EQ(UniqueFileName("Lee, Ann - Spring", used), "Lee, Ann - Spring");
    EXPECT_EQ(UniqueFileName("Lee, Ann - Spring", used), "Lee, Ann - Spring (2)");
    // The list carries over from call to call, so the order of these lines matters: (2) is taken
    // by now and this one gets (3). Case is ignored in the comparison but kept in the result.
    EXPECT_EQ(UniqueFileName("LEE, ANN - spring", used), "LEE, ANN - spring (3)");
    // A name that itself ends in "(2)" is treated as a whole and gets its own suffix, instead of
    // counting on to (4).
    EXPECT_EQ(UniqueFileName("Lee, Ann - Spring (2)", used), "Lee, Ann - Spring (2) (2)");
    EXPECT_EQ(UniqueFileName("Young, Kit", used), "Young, Kit");
}

TEST(ReportOutput, PicturesAreMeasuredWithTheirOwnSettingsAndDrawnOnlyFromTheSchool)
{
    OutputRequest request;
    request.view = MakeDemoReportSetView();
    ReportPictures& pictures = request.view.pictures;
    pictures.logo = 5;
    pictures.teacherSignatures = {6, 7};
    pictures.byName = {{"crest", 8}, {"unknown", 9}};
    // The expected size below is the 100 x 50 picture plus the third and fourth values: 100 + 30 =
    // 130 and 50 + 40 = 90. The first two values come back as the offset.
    pictures.pictures[5] = {10, 20, 30, 40, "1", 1};
    // Ids 6 and 9 are named by the view but deliberately have no picture here, to exercise the
    // names whose image isn't at hand.
    request.pictures[5] = Picture(100, 50);
    request.pictures[7] = Picture(60, 30);
    request.pictures[8] = Picture(10, 10);

    render::FontLibrary fonts(test::PinnedFontFiles());
    RegisterReportPictures(fonts, request.view, 0, [&](int32_t id) -> const render::Image* {
        auto found = request.pictures.find(id);
        return found == request.pictures.end() ? nullptr : found->second.get();
    });
    float w = 0, h = 0;
    ASSERT_TRUE(fonts.PictureSize("logo", w, h));
    EXPECT_EQ(w, 130);
    EXPECT_EQ(h, 90);
    float x = 0, y = 0;
    fonts.PictureOffset("logo", x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_FALSE(fonts.PictureSize("signature:teacher", w, h)); // id 6 isn't at hand
    // The second signature, id 7, has no settings of its own and so measures its plain 60 pixels.
    ASSERT_TRUE(fonts.PictureSize("signature:teacher:1", w, h));
    EXPECT_EQ(w, 60);
    EXPECT_TRUE(fonts.PictureSize("image:crest", w, h));
    EXPECT_FALSE(fonts.PictureSize("image:unknown", w, h));

    Icons icons;
    icons.request = &request;
    icons.pupil = 0;
    // Compares pointers: the request's own image is handed out, not a copy, so the request must
    // outlive its use.
    EXPECT_EQ(icons.ImageByName("logo"), request.pictures[5].get());
    // Known to the school but not downloaded: nothing, not a built-in icon.
    EXPECT_EQ(icons.ImageByName("signature:teacher"), nullptr);
    EXPECT_EQ(icons.ImageByName("image:unknown"), nullptr);
    EXPECT_EQ(icons.ImageByName("no such icon"), nullptr);
    EXPECT_EQ(icons.ImageByName("no such icon"), nullptr); // looked up once, remembered
}

TEST(ReportOutput, OnePageRenderedAloneAtTheScaleAsked)
{
    OutputRequest request;
    request.view = MakeDemoReportSetView();
    request.school = MakeDemoSchoolInfo();
    render::FontLibrary fonts(test::PinnedFontFiles());
    render::Bitmap page;
    // Starts at a value no page count can have, so that the checks below prove the call set it.
    int count = -1;
    ASSERT_TRUE(RenderReportPage(request, 2, 0, 0.1f, fonts, page, count));
    EXPECT_GT(count, 1);
    EXPECT_EQ(page.width, 210);
    EXPECT_EQ(page.height, 297);
    // Pages count from 0, so the count itself is the first page that doesn't exist.
    EXPECT_FALSE(RenderReportPage(request, 2, count, 0.1f, fonts, page, count));
    // A pupil outside the set has no pages: the count is brought back to 0, not left at the
    // previous pupil's.
    EXPECT_FALSE(RenderReportPage(request, 99, 0, 0.1f, fonts, page, count));
    EXPECT_EQ(count, 0);
}
