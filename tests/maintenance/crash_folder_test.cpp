// The crash folder at start-up and the sending of its reports, against the
// school server's crash-report endpoint.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/json.h"
#include "maintenance/crash_folder.h"
#include "maintenance/crash_report.h"
#include "platform/http_cancel_group.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Checks the start-up scan of the crash folder on local files, then posts reports to the school
// server and reads back what it logged. ReportText and Name build the files, and the fixture gives
// a test its own folder, a school code as its tag and an upload aimed at the server. The tag goes
// out as the report's last command; the same tag sets the server's answer and picks the log
// entries, so a report written without it would not be found again.
std::string ReportText(const std::string& lastCommand)
{
    return "product: Quorvale\nversion: 0.1.0\nbuild: GCC Release x64\nos: Linux\nexe: 1/2\n"
           "time: 2026-12-29 20:10:05\nkind: abort\ncode: 0x40000015\nthread: main\nuptime: 3\n"
           "last command: " + lastCommand + "\nstack:\n  quorvale+0x1a2b\n  /home/pat/x+0x1\n";
}

// Starting the seconds at 10 keeps them at two digits: 0 to 6 give crash-20261229-201010 to
// crash-20261229-201016, so sorting by name is sorting by time.
std::string Name(int i) { return "crash-20261229-2010" + std::to_string(10 + i); }

TEST(CrashFolder, KeepsTheFiveNewestAndDropsMinidumpsWithoutAReport)
{
    TempFolder folder("qv_crash_scan");
    for (int i = 0; i < 7; i++) {
        ASSERT_TRUE(WriteWholeFile(folder / (Name(i) + ".txt"), ReportText("a")));
        ASSERT_TRUE(WriteWholeFile(folder / (Name(i) + ".dmp"), "MDMP"));
    }
    // A report already marked for sending is listed under resend, outside the limit of five, and
    // its minidump stays because a report of the same base name is still there.
    ASSERT_TRUE(WriteWholeFile(folder / "crash-20260101-000000.send", ReportText("b")));
    ASSERT_TRUE(WriteWholeFile(folder / "crash-20260101-000000.dmp", "MDMP"));
    ASSERT_TRUE(WriteWholeFile(folder / "crash-20250101-000000.dmp", "MDMP")); // its report is gone
    // Neither the name nor the extension in capitals is that of a crash report, so the scan must
    // not delete or count it.
    ASSERT_TRUE(WriteWholeFile(folder / "notes.TXT", "left alone"));

    crash::FolderScan scan = crash::ScanFolder(folder.Path());
    ASSERT_EQ(scan.waiting.size(), 5u);
    // The waiting list runs from oldest to newest: of 0 to 6 the two oldest go, leaving 2 at the
    // front and 6 at the back.
    EXPECT_EQ(scan.waiting.front().filename(), Name(2) + ".txt");
    EXPECT_EQ(scan.waiting.back().filename(), Name(6) + ".txt");
    ASSERT_EQ(scan.resend.size(), 1u);
    EXPECT_FALSE(fs::exists(folder / (Name(0) + ".txt")));
    EXPECT_FALSE(fs::exists(folder / (Name(1) + ".dmp")));
    EXPECT_TRUE(fs::exists(folder / (Name(2) + ".dmp")));
    EXPECT_TRUE(fs::exists(folder / "crash-20260101-000000.dmp"));
    EXPECT_FALSE(fs::exists(folder / "crash-20250101-000000.dmp"));
    EXPECT_TRUE(fs::exists(folder / "notes.TXT"));

    // A folder that does not exist yet gives an empty scan, not an exception.
    EXPECT_TRUE(crash::ScanFolder(folder / "missing").waiting.empty());
}

class CrashUpload : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and the test body is then not run, so the tag and the
        // address may stay empty here.
        if (SchoolServer().http.empty())
            GTEST_SKIP() << "no school server";
        tag = FreshSchoolCode("crash");
        // The answer has to be in place before a report is posted; a test that wants another one
        // calls this again with the same tag.
        ASSERT_TRUE(AnswerCrashReports(tag, 200));
        upload.address = SchoolServer().http + "/v1/crash-reports";
    }
    fs::path Put(int i, bool dump)
    {
        fs::path report = folder / (Name(i) + ".txt");
        // EXPECT, because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(WriteWholeFile(report, ReportText(tag)));
        if (dump) {
            // The length is given because the text holds a zero byte, at which a plain C string
            // would end after four bytes.
            EXPECT_TRUE(WriteWholeFile(folder / (Name(i) + ".dmp"), std::string("MDMP\0\1", 6)));
        }
        return report;
    }
    // Parses the request bodies in the order the server logged them, which lets a test tell the
    // first report sent from the last.
    std::vector<json::Value> Bodies()
    {
        std::vector<json::Value> bodies;
        for (const json::Value& entry : ServerLog(tag).items) {
            json::Value body;
            EXPECT_TRUE(json::Parse(entry.GetString("raw"), body));
            EXPECT_EQ(entry.GetString("content_type"), "application/json");
            bodies.push_back(body);
        }
        return bodies;
    }

    TempFolder folder{"qv_crash_upload"};
    std::string tag;
    crash::Upload upload;
};

TEST_F(CrashUpload, AcceptedReportsGoAndOnlyTheLastCarriesTheComment)
{
    ASSERT_TRUE(AnswerCrashReports(tag, 201));
    // The report is renamed from .txt to .send while its minidump keeps its name; the paths
    // returned are the new ones.
    upload.reports = crash::MoveToSend({Put(0, true), Put(1, false)});
    EXPECT_EQ(upload.reports[0].extension(), ".send");
    EXPECT_FALSE(fs::exists(folder / (Name(0) + ".txt")));
    ASSERT_TRUE(WriteWholeFile(folder / "crash-20260101-000000.send", "not a report"));
    // The unreadable file goes first to show that it does not stop the two behind it. It is not
    // posted or counted, yet it is removed, or the folder would not end up empty.
    upload.reports.insert(upload.reports.begin(), folder / "crash-20260101-000000.send");
    upload.comment = "Printing the class";

    EXPECT_EQ(crash::SendReports(upload), 2);
    EXPECT_TRUE(fs::is_empty(folder.Path()));
    std::vector<json::Value> bodies = Bodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0].GetString("comment"), "");
    // Base64 of the six bytes 4D 44 4D 50 00 01, so the zero byte did not cut the minidump short.
    EXPECT_EQ(bodies[0].GetString("minidump"), "TURNUAAB");
    EXPECT_EQ(bodies[1].GetString("comment"), "Printing the class");
    EXPECT_EQ(bodies[1].GetString("minidump"), "");
    ASSERT_EQ(bodies[1].Get("stack").items.size(), 2u);
    EXPECT_EQ(bodies[1].Get("stack").items[0].text, "quorvale+0x1a2b");
    // The second frame was a path under a home folder; it goes out as a question mark, which keeps
    // the number of frames.
    EXPECT_EQ(bodies[1].Get("stack").items[1].text, "?");
}

TEST_F(CrashUpload, RefusedOrUnansweredReportsStayWithTheirMinidumps)
{
    // A redirect counts as not accepted, just like a server error.
    for (int status : {500, 0, 302}) {
        ASSERT_TRUE(AnswerCrashReports(tag, status));
        // From the second pass on, the .send file of the pass before is still there, so the move
        // has to replace it.
        upload.reports = crash::MoveToSend({Put(0, true)});
        EXPECT_EQ(crash::SendReports(upload), 0) << status;
        EXPECT_TRUE(fs::exists(folder / (Name(0) + ".send"))) << status;
        EXPECT_TRUE(fs::exists(folder / (Name(0) + ".dmp"))) << status;
    }
    // One post for each of the three answers: nothing is retried within a call, and the redirect
    // leads to no further logged post.
    EXPECT_EQ(ServerLog(tag).items.size(), 3u);

    // Nobody listening at all.
    upload.address = "http://127.0.0.1:1/v1/crash-reports";
    EXPECT_EQ(crash::SendReports(upload), 0);
    EXPECT_TRUE(fs::exists(folder / (Name(0) + ".send")));
}

TEST_F(CrashUpload, AMinidumpOverFourMebibytesIsLeftOut)
{
    fs::path report = Put(0, false);
    // 4 × 1024 × 1024 = 4194304, so this is one byte over the limit. The report still goes,
    // without it, and the minidump is then deleted along with the accepted report.
    ASSERT_TRUE(WriteWholeFile(folder / (Name(0) + ".dmp"), std::string(4194305, 'M')));
    upload.reports = {report};
    EXPECT_EQ(crash::SendReports(upload), 1);
    std::vector<json::Value> bodies = Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].GetString("minidump"), "");
    EXPECT_FALSE(fs::exists(folder / (Name(0) + ".dmp")));
}

// The program closing while the server answers a byte every 20 s: the
// upload ends at once, the report in hand and the one after it stay to be
// sent next time, and the second is never posted.
TEST_F(CrashUpload, ClosingEndsAnUploadTheServerTricklesAndKeepsTheReports)
{
    ASSERT_TRUE(AnswerCrashReports(tag, 200, 20000));
    platform::HttpCancelGroup uploads;
    upload.reports = crash::MoveToSend({Put(0, false), Put(1, false)});
    upload.cancel = uploads.Join();
    // Starts at -1 so that the 0 expected below can only come from SendReports having returned.
    int accepted = -1;
    std::thread worker([this, &accepted] { accepted = crash::SendReports(upload); });
    // Waits up to 600 × 50 ms = 30 s for the first post to be logged, so that the cancelling hits
    // an upload under way and not one still to begin.
    for (int i = 0; i < 600 && ServerLog(tag).items.empty(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(ServerLog(tag).items.size(), 1u);
    uploads.CancelAll();
    worker.join(); // the test's own time-out is the limit: a trickle never ends in it
    EXPECT_EQ(accepted, 0);
    EXPECT_TRUE(fs::exists(folder / (Name(0) + ".send")));
    EXPECT_TRUE(fs::exists(folder / (Name(1) + ".send")));
    EXPECT_EQ(ServerLog(tag).items.size(), 1u);
    // The upload holds a handle of the group, which has to be released before the group can count
    // as finished.
    upload.cancel.reset();
    EXPECT_TRUE(uploads.WaitForAll(0)); // every handle let go
}

} // namespace
} // namespace qv::test
