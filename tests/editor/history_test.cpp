// The records kept of a teacher's sections: their JSON forms, the copies
// kept and the kept undo steps that lead to a section's text, times in
// words, and the history folder's listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "editor/history.h"
#include "tests/support/child_process.h"
#include "tests/support/support.h"

using namespace qv::history;

TEST(History, CopiesWriteOnlyWhatIsSetAndReadDefaultsBack)
{
    Copy a;
    a.time = 1700000000;
    a.text = "Well done.";
    a.state = 2;
    Copy b = a;
    b.grade = "1,";
    b.assessText = "EXS";
    b.scaler = "-10";
    b.assessment = 1;
    b.from = "support";
    std::string text = WriteCopies({a, b});
    // The first copy still writes state and an assessment of -1, but leaves out grade, assessText,
    // scaler and from; reading must then supply the same defaults, or SameContent fails below.
    EXPECT_EQ(text, "[{\"time\":1700000000,\"text\":\"Well done.\",\"state\":2,\"assessment\":-1},"
                    "{\"time\":1700000000,\"text\":\"Well done.\",\"grade\":\"1,\",\"assessText\":\"EXS\","
                    "\"scaler\":\"-10\",\"state\":2,\"assessment\":1,\"from\":\"support\"}]");
    std::vector<Copy> back = ParseCopies(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0].SameContent(a));
    EXPECT_TRUE(back[1].SameContent(b));
    EXPECT_EQ(back[1].from, "support");

    // Keys match whatever their case, and the fields left out get their defaults. A single object
    // instead of an array, like broken JSON, gives no copies.
    std::vector<Copy> bare = ParseCopies("[{\"TEXT\":\"x\"}]");
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].text, "x");
    EXPECT_EQ(bare[0].time, 0);
    EXPECT_EQ(bare[0].scaler, "0");
    EXPECT_EQ(bare[0].assessment, -1);
    EXPECT_TRUE(ParseCopies("{\"text\":\"x\"}").empty());
    EXPECT_TRUE(ParseCopies("not json").empty());
}

TEST(History, ACopyIsKeptOnlyWhenItDiffersFromTheNewest)
{
    std::vector<Copy> copies;
    Copy c;
    c.text = "A";
    EXPECT_TRUE(KeepCopy(copies, c, 3));
    c.time = 99; // a change of time alone keeps nothing
    EXPECT_FALSE(KeepCopy(copies, c, 3));
    c.grade = "2";
    EXPECT_TRUE(KeepCopy(copies, c, 3));
    for (const char* t : {"B", "A"}) {
        c.text = t;
        EXPECT_TRUE(KeepCopy(copies, c, 3));
    }
    // Four copies were kept under a limit of 3, so the first, without a grade, has dropped off the
    // end. The second A was kept although an older copy equals it, because only the newest, B, is
    // compared.
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0].text, "A");
    EXPECT_EQ(copies[1].text, "B");
    EXPECT_EQ(copies[2].grade, "2");
    // Lowering the limit trims at the next copy kept, even an unchanged one.
    EXPECT_TRUE(KeepCopy(copies, c, 1));
    // c equals the newest copy, so the true above came from the trimming: the result says that the
    // list changed, not that a copy was added.
    EXPECT_EQ(copies.size(), 1u);
}

TEST(History, UndoStepsReadBackAndOnlyTheRunEndingInTheCurrentTextReturns)
{
    std::vector<UndoStep> steps = {
        {1, 7, 100, 10, "", "a"},
        {2, 7, 100, 10, "a", "ab"},
        {3, 7, 101, 10, "", "other pupil"},
        {4, 7, 100, 10, "ab", "abc"},
    };
    std::vector<UndoStep> back = ParseUndoSteps(WriteUndoSteps(steps));
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[3].before, "ab");
    EXPECT_EQ(back[2].student, 101);

    // The run is followed back from the step whose after is the wanted text, each earlier step's
    // after having to equal the later one's before. The step to "abc" lies beyond "ab" and is left
    // out, and the run comes back oldest first.
    std::vector<UndoStep> run = StepsLeadingTo(steps, 7, 100, 10, "ab");
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(run[0].after, "a");
    EXPECT_EQ(run[1].after, "ab");
    EXPECT_TRUE(StepsLeadingTo(steps, 7, 100, 10, "xyz").empty());
    // The other pupil's step in between is passed over and doesn't break the run.
    EXPECT_EQ(StepsLeadingTo(steps, 7, 100, 10, "abc").size(), 3u);
    EXPECT_TRUE(StepsLeadingTo(steps, 8, 100, 10, "ab").empty());

    // A change that wasn't kept cuts the run off.
    steps.push_back({5, 7, 100, 10, "typed elsewhere", "abcd"});
    // No earlier step ends in "typed elsewhere", so the last step stands alone.
    EXPECT_EQ(StepsLeadingTo(steps, 7, 100, 10, "abcd").size(), 1u);
}

namespace {

// seconds of a local date and time.
int64_t Local(int year, int month, int day, int hour, int minute)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // With -1, mktime works out for itself whether summer time holds; a fixed 0 would put summer
    // dates an hour out.
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

} // namespace

TEST(History, RelativeTimesReadAsTheTeacherSaysThem)
{
    const int64_t now = Local(2026, 3, 5, 10, 5);
    // Minutes are rounded down and serve up to 3599 seconds. After that the calendar decides:
    // today, then the weekday form for 2 March, three days back, the plain date for 25 February,
    // eight days back, and the year as well once it differs.
    struct Case {
        int64_t time;
        const char* words;
    } cases[] = {
        {now, "just now"},
        {now - 59, "just now"},
        {now - 60, "1 minute ago"},
        {now - 119, "1 minute ago"},
        {now - 120, "2 minutes ago"},
        {now - 3599, "59 minutes ago"},
        {Local(2026, 3, 5, 9, 5) - 60, "today 09:04"},
        {Local(2026, 3, 2, 14, 5), "Mon 2 Mar 14:05"},
        {Local(2026, 2, 25, 14, 5), "25 Feb 14:05"},
        {Local(2025, 12, 25, 14, 5), "25 Dec 2025 14:05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RelativeTime(c.time, now), c.words) << now - c.time;
    // Only 70 minutes apart, but midnight lies between, so the day is counted by the calendar and
    // not by 24 hours. The next line is exactly 3600 seconds, the first that no longer reads as
    // minutes.
    EXPECT_EQ(RelativeTime(Local(2026, 3, 4, 23, 30), Local(2026, 3, 5, 0, 40)), "yesterday 23:30");
    EXPECT_EQ(RelativeTime(Local(2026, 3, 5, 9, 5), Local(2026, 3, 5, 10, 5)), "today 09:05");
}

// Round the clock changes of Europe/London, the day's words against GNU
// date's own reading of the same times.
TEST(History, RelativeTimesCountDaysAcrossClockChangesAsDateDoes)
{
    // localtime reads TZ again at every call.
    qv::test::ScopedEnv zone("TZ", "Europe/London");
    // Reading "@0" needs GNU date; where that fails there is nothing to compare with, and the test
    // is skipped.
    std::string probe;
    if (qv::test::RunProgram({"/usr/bin/date", "-d", "@0", "+%Y"}, probe) != 0 || probe.rfind("1970", 0) != 0)
        GTEST_SKIP() << "no GNU date here";
    auto Date = [](int64_t t, const char* format) {
        std::string out;
        qv::test::RunProgram({"/usr/bin/date", "-d", "@" + std::to_string(t), format}, out);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    };
    // 29 March 2026 has 23 hours (clocks go forward at 01:00 UTC), 25 October 25.
    const int64_t spring = 1774746000, autumn = 1792890000;
    // Each pair is at least an hour apart, or the answer would be in minutes, and all lie in 2026,
    // so no year is expected. In the fourth, 00:00 on 25 October is seen at 01:00 on the 26th: 26
    // hours, yet still yesterday.
    struct Case {
        int64_t time, now;
        const char* day; // "today", "yesterday", "week" (weekday form) or "date"
    } cases[] = {
        {spring + 3600, spring + 23 * 3600, "yesterday"}, // across the 23-hour day
        {spring - 30 * 60, spring + 30 * 60 + 3600, "today"},
        {spring - 25 * 3600, spring + 23 * 3600, "week"},
        {autumn - 2 * 3600, autumn + 24 * 3600, "yesterday"},
        {autumn - 30 * 60, autumn + 3 * 3600, "today"},
        {autumn - 6 * 86400, autumn + 3600, "week"},
        {autumn - 8 * 86400, autumn + 3600, "date"},
    };
    // The table gives only the kind of wording; the clock time, weekday and date come from date,
    // so a wrong offset in RelativeTime shows up.
    for (const Case& c : cases) {
        std::string hm = Date(c.time, "+%H:%M");
        std::string want;
        if (std::string(c.day) == "today" || std::string(c.day) == "yesterday")
            want = std::string(c.day) + " " + hm;
        else if (std::string(c.day) == "week")
            want = Date(c.time, "+%a %-d %b ") + hm;
        else
            want = Date(c.time, "+%-d %b ") + hm;
        EXPECT_EQ(RelativeTime(c.time, c.now), want) << c.time << " seen at " << c.now;
    }
}

TEST(History, TheMenuMarksTheLatestTheOldestAndSupportCopies)
{
    const int64_t now = 1800000000;
    std::vector<Copy> copies(1);
    copies[0].time = now;
    copies[0].from = "support";
    // A lone copy is both latest and oldest, and is marked only as the latest.
    EXPECT_EQ(MenuCopyLabel(copies, 0, now), "just now (latest) (support)");
    copies.resize(41);
    for (Copy& c : copies)
        c.time = now - 120;
    EXPECT_EQ(MenuCopyLabel(copies, 39, now), "2 minutes ago"); // the 40th shown isn't the oldest kept
    EXPECT_EQ(MenuCopyLabel(copies, 40, now), "2 minutes ago (oldest)");
    copies.resize(2);
    copies[1].from = "support";
    EXPECT_EQ(MenuCopyLabel(copies, 1, now), "2 minutes ago (oldest) (support)");
}

TEST(History, TheFolderIsListedByIdsAsAtolReadsThemAndLinksAreNotFollowed)
{
    // Reading stops at the first character that isn't part of the number, and a name without
    // leading digits gives 0.
    struct Case {
        const char* name;
        int32_t id;
    } ids[] = {{"12", 12}, {"-7", -7}, {"+3", 3}, {" 42x", 42}, {"abc", 0}, {"", 0}};
    for (const Case& c : ids)
        EXPECT_EQ(NameId(c.name), c.id) << c.name;

    qv::test::TempFolder folder("qv_history");
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "4" / "100" / "20.dat", "x"));
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "4" / "100" / "21.dat.unreadable", "x"));
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "4" / "100" / "notes.txt", "x"));
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "x" / "pupil" / "s.dat", "x"));
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "stray.dat", "x"));
    std::vector<SectionRef> found = ListSections(folder.Path());
    // A folder is listed in no fixed order, so the result is sorted before comparing.
    std::sort(found.begin(), found.end(), [](const SectionRef& a, const SectionRef& b) { return a.report > b.report; });
    // Names that aren't numbers are not skipped but read as 0, hence the second entry. The
    // .unreadable and .txt files don't count, nor does stray.dat, which isn't two folders down.
    EXPECT_EQ(found, (std::vector<SectionRef>{{4, 100, 20}, {0, 0, 0}}));
    EXPECT_TRUE(ListSections(folder / "missing").empty());

    qv::test::TempFolder outside("qv_history_outside");
    ASSERT_TRUE(qv::test::WriteWholeFile(outside / "1" / "2.dat", "x"));
    std::error_code ec;
    std::filesystem::create_directory_symlink(outside.Path(), folder / "9", ec);
    if (!ec) {
        // Following the link would add a third entry, {9, 1, 2}. Where the system refuses to make
        // the link, this check is left out.
        EXPECT_EQ(ListSections(folder.Path()).size(), 2u);
    }
}

TEST(History, AnUnreadableFileMovesAsideUnderANameOfItsOwn)
{
    qv::test::TempFolder folder("qv_history");
    const std::filesystem::path file = folder / "undo.dat";
    // The same file is set aside twice: the second time the plain name is taken, so a number goes
    // in and the first file's bytes survive.
    for (const char* bytes : {"first", "second"}) {
        ASSERT_TRUE(qv::test::WriteWholeFile(file, bytes));
        EXPECT_TRUE(SetAsideUnreadable(file));
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    EXPECT_EQ(qv::test::FileText(folder / "undo.dat.unreadable"), "first");
    EXPECT_EQ(qv::test::FileText(folder / "undo.dat (2).unreadable"), "second");
    EXPECT_FALSE(SetAsideUnreadable(folder / "missing.dat"));
}
