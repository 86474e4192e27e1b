// The copy for working offline as the application object writes and reads
// it, checked with the tool that prints a sealed file, and a writer killed at
// random moments.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <regex>
#include <thread>

#include "app/app.h"
#include "platform/folders.h"
#include "platform/protect.h"
#include "server/readers.h"
#include "tests/support/child_process.h"
#include "tests/support/support.h"

namespace {

class OfflineCopy : public ::testing::Test {
protected:
    void SetUp() override { qv::platform::SetDataFolderOverride(data.Path()); }
    void TearDown() override { qv::platform::SetDataFolderOverride({}); }

    void SignIn(qv::App& app, const std::string& password = "Secret")
    {
        app.credentials = {"Oakfield", "BJones", password, false};
        app.signedIn = true;
    }

    // The tool's print of a sealed file; "" when it couldn't open it.
    std::string Print(const std::filesystem::path& file, std::vector<std::string> how)
    {
        std::vector<std::string> args = {QV_PRINT_SEALED, file.string()};
        args.insert(args.end(), how.begin(), how.end());
        std::string out;
        return qv::test::RunProgram(args, out) == 0 ? out : "";
    }

    qv::test::TempFolder data{"qv_offline"};
};

} // namespace

TEST_F(OfflineCopy, FoldersFollowCodeAndLoginWhateverTheirCase)
{
    qv::App app;
    SignIn(app);
    std::filesystem::path school = qv::platform::LocalFolder() / "schools" / "oakfield";
    EXPECT_EQ(app.LicenceFolder("OAKFIELD"), school);
    EXPECT_EQ(app.UserFolder(), school / "bjones");
    app.credentials.login = "../../evil";
    EXPECT_EQ(app.UserFolder().parent_path(), school); // one folder below the school, whatever the login
}

TEST_F(OfflineCopy, UsersListOpensWithItsFixedEntropy)
{
    qv::App app;
    app.WriteUsersList("ABC", {{5, "bjones", "Ben Jones"}, {6, "zoe", "Zoë"}});
    std::vector<qv::legacy::UserName> users = {{1, "x", "kept"}};
    EXPECT_FALSE(app.ReadUsersList("another school", users));
    EXPECT_EQ(users.size(), 1u);
    ASSERT_TRUE(app.ReadUsersList("abc", users));
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[1], (qv::legacy::UserName{0, "zoe", "Zoë"}));
    std::string printed = Print(app.LicenceFolder("abc") / "users.dat", {"--users"});
    EXPECT_NE(printed.find("\"fullname\": \"Ben Jones\""), std::string::npos) << printed;
}

TEST_F(OfflineCopy, CopyFileHoldsRepliesAndTheLoadedSetAndOpensOnlyWithThePassword)
{
    qv::App app;
    app.WriteOfflineCopy(); // the demonstration school: nothing
    EXPECT_FALSE(std::filesystem::exists(qv::platform::LocalFolder() / "schools"));

    SignIn(app);
    app.offlineCopy.replies["getdetails"] = R"({"status":"ok","name":"T2Fr"})";
    app.offlineCopy.replies["getforms"] = "\xEF\xBB\xBF<html>not JSON</html>";
    app.offlineCopy.sets[4] = {"2025-01-01 10:00:00", "{}", "{}"};
    app.schoolData.loadedReport = 4;
    qv::legacy::Paragraph p;
    p.id = 9;
    p.student_id = 100;
    p.subject_id = 20;
    p.body = "Tom \"counts\"";
    app.schoolData.paragraphs = {p};
    app.offlineCopy.saved = "earlier";
    app.WriteOfflineCopy();
    EXPECT_EQ(app.offlineCopy.saved, "earlier"); // writing doesn't change it
    app.WaitForOfflineCopy();

    std::filesystem::path file = app.UserFolder() / "copy.dat";
    std::string printed = Print(file, {"--teacher", "OAKFIELD", "bjones", "Secret"});
    ASSERT_FALSE(printed.empty());
    qv::json::Value copy;
    ASSERT_TRUE(qv::json::Parse(printed, copy));
    EXPECT_EQ(copy.keys, (std::vector<std::string>{"v", "saved", "replies", "sets"}));
    EXPECT_TRUE(std::regex_match(copy.GetString("saved"), std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d)")));
    EXPECT_EQ(copy.Get("replies").keys, (std::vector<std::string>{"getdetails"}));
    std::vector<qv::legacy::Paragraph> back = qv::legacy::ReadParagraphs(copy.Get("sets").Get("4").Get("paragraphs"));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].body, "Tom \"counts\"");
    EXPECT_EQ(Print(file, {"--teacher", "oakfield", "bjones", "secret"}), ""); // the wrong password

    qv::App again;
    SignIn(again);
    ASSERT_TRUE(again.ReadOfflineCopy());
    EXPECT_EQ(again.offlineCopy.saved, copy.GetString("saved"));
    EXPECT_EQ(again.offlineCopy.sets[4].stamp, "2025-01-01 10:00:00");
    SignIn(again, "changed");
    EXPECT_FALSE(again.ReadOfflineCopy());
    EXPECT_TRUE(again.offlineCopy.replies.empty());
}

TEST_F(OfflineCopy, PendingChangesAreKeptUntilTheListIsEmpty)
{
    qv::App app;
    SignIn(app);
    app.view.report = 7;
    app.view.form = 1;
    app.view.layout.sections = {{"Maths", "", 20}};
    app.view.pupils.resize(1);
    app.view.pupils[0].student = 100;
    app.view.rows.resize(1);
    app.view.rows[0].sections.resize(1);
    std::filesystem::path file = app.UserFolder() / "pending.dat";

    app.RebuildPending(); // nothing dirty, nothing before: nothing written
    EXPECT_FALSE(std::filesystem::exists(file));
    app.view.rows[0].sections[0].text = "Tom adds.";
    app.RebuildPending();
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_NE(Print(file, {"--teacher", "oakfield", "bjones", "Secret"}).find("\"text\": \"Tom adds.\""),
              std::string::npos);

    qv::App later;
    SignIn(later);
    later.view = app.view;
    later.view.rows[0].sections[0] = qv::Section();
    later.ReadPending();
    ASSERT_EQ(later.pending.size(), 1u);
    later.ApplyPending();
    EXPECT_EQ(later.view.rows[0].sections[0].text, "Tom adds.");
    EXPECT_EQ(later.statusText, "1 change made earlier will be sent to the school server.");

    app.view.rows[0].sections[0].savedText = "Tom adds."; // saved since
    app.RebuildPending();
    EXPECT_TRUE(app.pending.empty());
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Each section the server takes leaves the file as it was, still listing it
// (sent again, unchanged, were the program killed now); anything new or
// changed is written at once, and the walk's end writes the list as it is.
TEST_F(OfflineCopy, ASaveWalkWritesThePendingListWhenItGainsOrChangesAndAtTheEnd)
{
    qv::App app;
    SignIn(app);
    app.view.report = 7;
    app.view.form = 1;
    app.view.layout.sections = {{"Maths", "", 20}, {"English", "", 21}, {"Science", "", 22}};
    app.view.pupils.resize(1);
    app.view.pupils[0].student = 100;
    app.view.rows.resize(1);
    app.view.rows[0].sections.resize(3);
    std::vector<qv::Section>& sections = app.view.rows[0].sections;
    sections[0].text = "A.";
    sections[1].text = "B.";
    sections[2].text = "C.";
    qv::PendingChange other; // another report set's change, kept from before
    other.report = 6;
    other.student = 100;
    other.subject = 20;
    other.text = "Older.";
    app.pending.push_back(other);
    auto onDisk = [&] {
        qv::App reader;
        SignIn(reader);
        reader.ReadPending();
        std::vector<std::string> texts;
        for (const qv::PendingChange& c : reader.pending)
            texts.push_back(c.text);
        return texts;
    };
    using Texts = std::vector<std::string>;

    app.RebuildPending();
    EXPECT_EQ(onDisk(), (Texts{"Older.", "A.", "B.", "C."}));
    sections[0].savedText = "A."; // taken
    app.RebuildPending(true);
    EXPECT_EQ(app.pending.size(), 3u);
    EXPECT_EQ(onDisk(), (Texts{"Older.", "A.", "B.", "C."}));
    sections[2].text = "C. More."; // typed meanwhile
    app.RebuildPending(true);
    EXPECT_EQ(onDisk(), (Texts{"Older.", "B.", "C. More."}));
    sections[1].savedText = "B.";
    sections[2].savedText = "C. More.";
    app.RebuildPending(true);
    EXPECT_EQ(onDisk(), (Texts{"Older.", "B.", "C. More."}));
    app.SaveNext(); // nothing left to send: the walk is over
    EXPECT_EQ(onDisk(), (Texts{"Older."}));
    EXPECT_FALSE(app.pendingWriteHeld);
}

TEST_F(OfflineCopy, WritesThatFailSayWhatWasntKept)
{
    qv::App app;
    SignIn(app);
    // A file where the teacher's folder should be: nothing can be written there.
    ASSERT_TRUE(qv::test::WriteWholeFile(app.UserFolder(), "in the way"));
    app.offlineCopy.replies["getdetails"] = R"({"status":"ok"})";
    app.WriteOfflineCopy();
    app.WaitForOfflineCopy(); // written on the copy's own thread
    EXPECT_EQ(app.statusText, "The copy for working offline couldn't be saved.");
    app.pending = {{7, 100, 20, 1, -1, 0, "Tom", "", ""}};
    app.WritePending();
    EXPECT_EQ(app.statusText, "Unsaved changes couldn't be kept on this computer.");
}

// The writer below is started by the tests' own helper, which says why a
// start failed once its tries are used up.
TEST(ChildProcess, AProgramThatCantStartSaysWhy)
{
    qv::test::TempFolder folder{"qv_child"};
    qv::test::ChildProcess child;
    EXPECT_FALSE(child.Start({(folder / "no such program").string()}));
    EXPECT_NE(child.Error().find("after 4 tries: "), std::string::npos) << child.Error();
#ifdef _WIN32
    EXPECT_NE(child.Error().find("CreateProcess failed: "), std::string::npos) << child.Error();
    EXPECT_NE(child.Error().find("(error 2)"), std::string::npos) << child.Error(); // the file isn't there
#else
    EXPECT_NE(child.Error().find("posix_spawn failed: No such file or directory"), std::string::npos) << child.Error();
#endif
}

TEST_F(OfflineCopy, AWriterKilledAnywhereLeavesTheOldFileOrTheNew)
{
    std::filesystem::path file = data / "teacher" / "pending.dat";
    std::mt19937 random(12345);
    int seen[2] = {0, 0};
    for (int round = 0; round < 25; round++) {
        qv::test::ChildProcess writer;
        ASSERT_TRUE(writer.Start({QV_SEAL_CHURN, file.string(), "entropy"})) << writer.Error();
        // The first round lets one write finish, so there is a file to keep:
        // however long a busy machine takes to get the writer going.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (round == 0 && !std::filesystem::exists(file) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(std::filesystem::exists(file)) << "the writer never wrote";
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 250));
        writer.Kill();
        std::string text;
        ASSERT_TRUE(qv::platform::ReadProtectedFile(file, "entropy", text)) << "round " << round;
        qv::json::Value v;
        ASSERT_TRUE(qv::json::Parse(text, v)) << "round " << round;
        ASSERT_EQ(v.type, qv::json::TypeArray);
        seen[v.items[0].type == qv::json::TypeString ? 1 : 0]++;
    }
    EXPECT_EQ(seen[0] + seen[1], 25);
}
