// Crash reports read back, shown and sent: the text forms, the frame filter,
// the body, and the crash-path text built without allocating.
#include <gtest/gtest.h>

#include <string>

#include "core/json.h"
#include "maintenance/crash_report.h"
#include "maintenance/crash_text.h"

namespace qv::crash {
namespace {

// Follows a crash report through its forms: lines built in a fixed buffer, text read back into a
// Report, and the JSON body that is sent. Sample gives the text and body tests a filled report
// with two sendable frames and no comment. The crash-path lines are also read with ParseReport, so
// the code writing them and the code reading them have to agree on the keys and on the indented
// stack.
Report Sample()
{
    Report r;
    r.product = "Quorvale";
    r.version = "0.1.0";
    r.build = "GCC Release x64";
    r.os = "Debian GNU/Linux 12 (bookworm)";
    r.time = "2026-12-29 20:10:05";
    r.kind = "access violation writing 0x0000000000000000";
    r.code = "0xC0000005";
    r.thread = "main";
    r.uptime = 4711;
    r.lastCommand = "pupil.next";
    r.exe = "5F0A1B2C/1A4000";
    r.stack = {"quorvale+0x1a2b", "0x7f00123456"};
    return r;
}

TEST(CrashReport, ReadingWhatIsShownGivesTheFieldsBackWithLineBreaksAsBlanks)
{
    Report r = Sample();
    // Carriage return and line feed become one blank each, hence two. Left in, a line break would
    // start a new line that the reader could take for another key.
    r.lastCommand = "two\r\nlines";
    r.comment = "not in the text";
    std::string text = FormatReport(r);
    EXPECT_EQ(text.substr(0, 17), "product: Quorvale");
    EXPECT_NE(text.find("uptime: 4711\nlast command: two  lines\nexe: 5F0A1B2C/1A4000\nstack:\n  quorvale+0x1a2b\n"),
        std::string::npos);

    Report back;
    ASSERT_TRUE(ParseReport(text, back));
    r.lastCommand = "two  lines";
    // The comment is not part of the text, so reading cannot bring it back.
    r.comment.clear();
    EXPECT_EQ(FormatReport(back), FormatReport(r));
    EXPECT_EQ(back.stack, r.stack);
    EXPECT_EQ(back.uptime, 4711);
}

TEST(CrashReport, ReadingGoesByKeysAndEndsTheStackAtABlankLineOrAnUnindentedOne)
{
    Report r;
    // Keys may come in any order but must match in case, values lose the blanks around them, and
    // an uptime that is no number reads as 0. The unindented line ends the stack, so c+0x3 is
    // dropped, while the thread after it is still read.
    ASSERT_TRUE(ParseReport("exe: 1/2\r\nproduct:   Quorvale  \nKind: ignored\nuptime: soon\nstack:\n  a+0x1\n\tb+0x2\n"
                            "no colon here\n  c+0x3\nthread: worker\n",
        r));
    EXPECT_EQ(r.product, "Quorvale");
    EXPECT_EQ(r.exe, "1/2");
    EXPECT_EQ(r.kind, "");
    EXPECT_EQ(r.uptime, 0);
    EXPECT_EQ(r.thread, "worker");
    EXPECT_EQ(r.stack, (std::vector<std::string>{"a+0x1", "b+0x2"}));

    // The same Report is read into again: the stack is replaced, not added to. The uptime is read
    // as far as its digits go, so -12s gives -12.
    ASSERT_TRUE(ParseReport("product: Q\nstack:\n  a+0x1\n\n  b+0x2\nuptime: -12s\n", r));
    EXPECT_EQ(r.stack, std::vector<std::string>{"a+0x1"});
    EXPECT_EQ(r.uptime, -12);

    // A text counts as a report only with a product that is not empty, under the key in lower
    // case.
    EXPECT_FALSE(ParseReport("version: 1\nkind: abort\n", r));
    EXPECT_FALSE(ParseReport("product: \nversion: 1\n", r));
    EXPECT_FALSE(ParseReport("Product: Quorvale\n", r));
    EXPECT_FALSE(ParseReport("", r));
}

TEST(CrashReport, OnlyTheTwoFrameFormsGoOut)
{
    // A frame is sent as a module name without a path, then +0x and hex digits, or as a bare hex
    // address. The offset may be empty, the module name may not. The limit is 120 characters: 117
    // + 3 is kept, 118 + 3 is replaced.
    struct Case {
        std::string frame;
        bool kept;
    } cases[] = {
        {"quorvale.exe+0x1a2B", true},
        {"libc.so.6+0x27d8a", true},
        {"0x7ffd12ab", true},
        {"0xABCDEF", true},
        {"C:\\Users\\pat\\quorvale.exe+0x10", false},
        {"quorvale+0x10:", false},
        {"/usr/lib/libc.so.6+0x10", false},
        {"+0x1000", false},
        {"quorvale+0x1g", false},
        {"quorvale+0x", true},
        {"quorvale", false},
        {"0x12 34", false},
        {"bell\x07+0x1", false},
        {"", false},
        {std::string(117, 'a') + "+0x", true},
        {std::string(118, 'a') + "+0x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendableFrame(c.frame), c.kept ? c.frame : "?") << c.frame;
}

TEST(CrashReport, TheBodyHasItsMembersInOrderAndTheCommentCutAtACharacter)
{
    Report r = Sample();
    // Added as the third frame, which has to arrive as a question mark in third place.
    r.stack.push_back("/home/pat/secret+0x1");
    // 1999 bytes, then a two-byte character across the 2000th byte.
    r.comment = std::string(1999, 'a') + "\xC3\xA9" + "tail";
    json::Value body;
    ASSERT_TRUE(json::Parse(ReportJson(r, "MDMP\x01"), body));
    EXPECT_EQ(body.keys, (std::vector<std::string>{"product", "version", "build", "os", "time", "kind", "code",
                             "thread", "uptime_seconds", "last_command", "exe", "stack", "comment", "minidump"}));
    EXPECT_EQ(body.Get("uptime_seconds").type, json::TypeNumber);
    EXPECT_EQ(body.GetInt("uptime_seconds", 0), 4711);
    ASSERT_EQ(body.Get("stack").items.size(), 3u);
    EXPECT_EQ(body.Get("stack").items[2].text, "?");
    // The two-byte character takes bytes 2000 and 2001. A cut at 2000 would leave half of it and
    // break the UTF-8, so the cut moves back to 1999.
    EXPECT_EQ(body.GetString("comment"), std::string(1999, 'a'));
    EXPECT_EQ(body.GetString("minidump"), "TURNUAE=");

    // With one-byte characters the limit is reached exactly: 2500 become 2000.
    r.comment = std::string(2500, 'b');
    ASSERT_TRUE(json::Parse(ReportJson(r, ""), body));
    EXPECT_EQ(body.GetString("comment").size(), 2000u);
    EXPECT_EQ(body.GetString("minidump"), "");
}

TEST(CrashReport, ExceptionNames)
{
    EXPECT_STREQ(ExceptionName(0xC0000005), "access violation");
    EXPECT_STREQ(ExceptionName(0xC00000FD), "stack overflow");
    EXPECT_STREQ(ExceptionName(0xE06D7363), "uncaught C++ exception");
    EXPECT_STREQ(ExceptionName(0xC0000409), "stack buffer overrun (fast fail)");
    // A code without a name gives an empty string, not a null pointer, so callers can test its
    // first character.
    EXPECT_STREQ(ExceptionName(0x40000015), "");
    EXPECT_STREQ(ExceptionName(0), "");
}

TEST(CrashText, CivilTimesAndTheBaseName)
{
    // The cases sit on the edges of the leap-year rule: 2000 has a 29 February, while in 2100 the
    // second after 28 February 23:59:59 is already 1 March.
    struct Case {
        int64_t seconds;
        const char* name;
    } cases[] = {
        {0, "crash-19700101-000000"},
        {951782400, "crash-20000229-000000"},      // a leap day of a year divisible by 400
        {1798575005, "crash-20261229-201005"},
        {4107542399, "crash-21000228-235959"},     // 2100 is no leap year
        {4107542400, "crash-21000301-000000"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        FixedText out(buffer, sizeof buffer);
        AddBaseName(out, UtcFromUnixSeconds(c.seconds));
        EXPECT_STREQ(out.Data(), c.name) << c.seconds;
    }
}

TEST(CrashText, TheLinesAsTheFileHoldsThemAndNothingPastTheBuffer)
{
    // Both FixedText objects below write to this one buffer from its start, so the text of the
    // first is gone once the second is in use.
    static char buffer[16384];
    FixedText out(buffer, sizeof buffer);
    Failure f;
    f.code = 0xC0000005;
    // With an access word set, the kind line is put together from the name of the code, this word
    // and the address, here left at its default and printed with 16 digits.
    f.access = "writing";
    f.mainThread = false;
    f.uptimeSeconds = 12;
    AddReportLines(out, "product: Quorvale\nexe: 1/2\n", UtcFromUnixSeconds(1798575005), f, "view.zoom_in");
    AddFrame(out, "quorvale", 0x1a2b);
    // Without a module name the line holds just the address, the second form that SendableFrame
    // accepts.
    AddFrame(out, "", 0x7f0012);
    EXPECT_STREQ(out.Data(), "product: Quorvale\nexe: 1/2\ntime: 2026-12-29 20:10:05\n"
                             "kind: access violation writing 0x0000000000000000\ncode: 0xC0000005\n"
                             "thread: worker\nuptime: 12\nlast command: view.zoom_in\nstack:\n"
                             "  quorvale+0x1a2b\n  0x7f0012\n");

    Report r;
    ASSERT_TRUE(ParseReport(out.Data(), r));
    EXPECT_EQ(r.kind, "access violation writing 0x0000000000000000");
    f.access = "";
    // This code has no name of its own, so the kind line takes the word given here.
    f.kind = "abort";
    f.code = 0x40000015;
    FixedText again(buffer, sizeof buffer);
    AddReportLines(again, "", UtcFromUnixSeconds(0), f, "");
    EXPECT_NE(std::string(again.Data()).find("kind: abort\ncode: 0x40000015\n"), std::string::npos);

    std::string frame(200, 'm');
    // Written whole, a line would be 2 + 200 + 4 + 1 = 207 bytes, and 200 of them 41400, far more
    // than the 16384 there are.
    for (int i = 0; i < 200; i++)
        AddFrame(again, frame.c_str(), 1);
    // The text fills the buffer up to its last byte, which is kept for the terminator.
    EXPECT_EQ(again.Size(), sizeof buffer - 1);
    EXPECT_EQ(buffer[sizeof buffer - 1], '\0');
}

} // namespace
} // namespace qv::crash
