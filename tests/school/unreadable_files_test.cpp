// Files kept on this computer that can't be read: where an unreadable list
// of changes is set aside, what the teacher is told, and what of a damaged
// list can still be read.
#include <gtest/gtest.h>

#include "school/offline_files.h"
#include "school/unreadable_files.h"
#include "tests/support/support.h"

using namespace qv;

TEST(UnreadableFiles, AnUnreadableListIsSetAsideUnderANameNothingElseTakes)
{
    test::TempFolder folder("qv_unreadable");
    const std::filesystem::path pending = folder / "pending.dat";
    // SetAsideName only works out a name: the mark and the time go between the stem and the
    // extension. When that name is taken it tries " (2)", then " (3)", so an earlier file is never
    // overwritten.
    EXPECT_EQ(SetAsideName(pending, "20260105-091500"), folder / "pending-unreadable-20260105-091500.dat");
    ASSERT_TRUE(test::WriteWholeFile(folder / "pending-unreadable-20260105-091500.dat", "earlier"));
    ASSERT_TRUE(test::WriteWholeFile(folder / "pending-unreadable-20260105-091500 (2).dat", "earlier too"));
    EXPECT_EQ(SetAsideName(pending, "20260105-091500"), folder / "pending-unreadable-20260105-091500 (3).dat");

    ASSERT_TRUE(test::WriteWholeFile(pending, "damaged"));
    // The file is moved, not copied: the old path must be free for a new list, and the damaged
    // contents stay whole under the new name.
    std::filesystem::path aside = SetAside(pending, "20260105-091500");
    EXPECT_EQ(aside, folder / "pending-unreadable-20260105-091500 (3).dat");
    EXPECT_FALSE(std::filesystem::exists(pending));
    EXPECT_EQ(test::FileText(aside), "damaged");
    EXPECT_EQ(test::FileText(folder / "pending-unreadable-20260105-091500.dat"), "earlier");
    // With nothing there to move, the result is an empty path, which the caller can tell from a
    // name.
    EXPECT_TRUE(SetAside(folder / "missing.dat", "x").empty());
}

TEST(UnreadableFiles, TheTeacherIsToldPlainly)
{
    // Only the file's name is shown, without its folder. The flag says that part of the list could
    // be read, and with an empty path the sentence about the kept file is left out.
    EXPECT_EQ(UnreadablePendingMessage(false, "/x/pending-unreadable-1.dat"),
              "The changes kept on this computer couldn't be read, so they can't be sent to the school server. The "
              "file is kept as pending-unreadable-1.dat in case they can be recovered.");
    EXPECT_EQ(UnreadablePendingMessage(true, {}),
              "Some of the changes kept on this computer couldn't be read, so they can't be sent to the school "
              "server.");
    EXPECT_EQ(UnusableCopyNote(CopyRead::Read), "");
    EXPECT_EQ(UnusableCopyNote(CopyRead::Missing), "");
    // The two causes need different notes; the wording itself is not fixed here.
    EXPECT_NE(UnusableCopyNote(CopyRead::Unsealed), UnusableCopyNote(CopyRead::Damaged));
}

TEST(UnreadableFiles, ADamagedListSaysSoAndGivesWhatCanBeRead)
{
    struct Case {
        const char* text;
        size_t read;
        bool damaged;
    };
    // A text that doesn't parse as a whole list gives nothing, even if its first entry is
    // complete. In a proper list the entries that aren't objects are dropped and reported as
    // damage, while the rest are kept: the last case has five entries and one is read.
    const Case cases[] = {
        {R"([{"report":2,"student":1,"subject":3,"text":"x"}])", 1, false},
        {"[]", 0, false},
        {R"([{"text":"x","state":"9"}])", 1, false}, // members missing or odd take their defaults, as before
        {"", 0, true},
        {"not JSON", 0, true},
        {R"([{"report":2})", 0, true},
        {R"({"report":2})", 0, true},
        {"42", 0, true},
        {R"([{"report":2,"student":1},7,"x",null,[]])", 1, true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so the test passes only if ParsePending sets
        // the flag both ways.
        bool damaged = !c.damaged;
        EXPECT_EQ(ParsePending(c.text, &damaged).size(), c.read) << c.text;
        EXPECT_EQ(damaged, c.damaged) << c.text;
    }
}
