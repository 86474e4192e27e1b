// The Support submenu's tools against the school server of tests/school_server:
// the support package with the readable copies of the teacher's history
// (chosen through a stand-in save dialog), clearing the cached data and the
// whole teacher's folder and loading the school again, and recovery data
// from support added to the local history.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <memory>

#include "app/app.h"
#include "core/json.h"
#include "core/text.h"
#include "core/today.h"
#include "core/deflate.h"
#include "core/file_names.h"
#include "core/zip.h"
#include "editor/history.h"
#include "platform/folders.h"
#include "server/records.h"
#include "tests/support/app_program.h"
#include "tests/support/child_process.h"
#include "tests/support/school_server.h"
#include "tests/support/stand_in.h"
#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;
using qv::test::Program;
using qv::test::SchoolServer;

// From tests/school_server/school.json.
constexpr int32_t kTom = 100, kMaths = 20, kEnglish = 17, kReport = 2;

// Reads reports-readable.json out of the package with Python's zipfile and
// json, and prints its history's copies' texts as "report student subject
// text" lines, then the number of waiting changes.
constexpr const char* kReadable = R"(
import json, sys, zipfile
doc = json.loads(zipfile.ZipFile(sys.argv[1]).read("reports-readable.json").decode("utf-8"))
for h in doc["history"]:
    for c in h["copies"]:
        print(h["report"], h["student"], h["subject"], c["text"])
print("waiting", len(doc.get("waiting", [])))
)";

class SupportServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        code = qv::test::FreshSchoolCode("support");
        ASSERT_TRUE(qv::test::LoadSchool(qv::test::MadeUpSchool(code)));
        fs::create_directories(data / "Settings");
        qv::platform::SetDataFolderOverride(data.Path());
        server = std::make_unique<qv::test::ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
        ASSERT_TRUE(program->SignIn(qv::test::SchoolLogin("bjones", code), "teacher-pass"));
    }
    void TearDown() override
    {
        program.reset();
        server.reset();
        qv::platform::SetDataFolderOverride({});
    }

    qv::App& app() { return program->app; }
    size_t Logged() const { return qv::test::ServerLog(code).items.size(); }
    // Frames until the server has been asked for name since the log held `from` entries.
    bool AskedSince(size_t from, const std::string& name)
    {
        return program->Run([&] {
            const std::vector<qv::json::Value> log = qv::test::ServerLog(code).items;
            for (size_t i = from; i < log.size(); i++)
                if (log[i].GetString("name") == name)
                    return true;
            return false;
        });
    }
    std::vector<std::string> Left() const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(program->app.UserFolder(), ec), end; !ec && it != end; ++it)
            names.push_back(it->path().lexically_relative(program->app.UserFolder()).generic_string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A teacher's folder with everything the clearing knows of in it.
    void FillTeachersFolder()
    {
        program->Edit(kTom, kMaths, "Kept in the history.");
        ASSERT_TRUE(program->Save());
        const fs::path folder = app().UserFolder();
        for (const char* name : {"pending.dat", "undo.dat", "old.img", "images/41.dat"})
            ASSERT_TRUE(qv::test::WriteWholeFile(folder / name, "x"));
        app().WaitForOfflineCopy();
        ASSERT_TRUE(fs::exists(folder / "copy.dat"));
        ASSERT_TRUE(fs::exists(app().SectionCopiesFile(kReport, kTom, kMaths)));
    }
    // Opens a question as its menu entry does and presses its action.
    void Answer(int question, const char* title)
    {
        app().support.requested = question;
        ASSERT_TRUE(program->Shows(title));
        program->Click(title, 0, {150, 100});
    }

    qv::test::TempFolder data{"qv_support"};
    std::string code;
    std::unique_ptr<qv::test::ScopedEnv> server;
    std::unique_ptr<Program> program;
};

} // namespace

TEST_F(SupportServer, ThePackageHoldsTheSealedHistoryReadableForItsOwnerOnly)
{
    program->Edit(kTom, kMaths, "Tom adds up.");
    ASSERT_TRUE(program->Save());
    program->Edit(kTom, kEnglish, "Tom reads \xE2\x80\x9Cwell\xE2\x80\x9D.");
    ASSERT_TRUE(program->Save());
    program->Edit(kTom, kMaths, "Tom adds up well.");
    ASSERT_TRUE(program->Save());

    const fs::path zip = data / "out" / "package.zip";
    fs::create_directories(zip.parent_path());
    app().WriteSupportPackage(qv::Utf8FromPath(zip), true);
    EXPECT_EQ(app().statusText, "Support package saved: package.zip.");
#ifndef _WIN32
    struct stat st {};
    ASSERT_EQ(stat(zip.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif

    // Its readable copies are the sealed history's, as the program opens it.
    std::vector<qv::archive::ZipEntry> entries;
    ASSERT_TRUE(qv::archive::ReadZip(qv::test::FileText(zip), entries, qv::archive::Inflate));
    ASSERT_EQ(entries.back().name, "reports-readable.json");
    qv::json::Value readable;
    ASSERT_TRUE(qv::json::Parse(entries.back().data, readable));
    std::string expected, got;
    for (const qv::history::SectionRef& ref : qv::history::ListSections(app().HistoryFolder()))
        for (const qv::history::Copy& c : app().LoadSectionCopies(ref.report, ref.student, ref.subject))
            expected += std::to_string(ref.report) + " " + std::to_string(ref.student) + " "
                + std::to_string(ref.subject) + " " + c.text + "\n";
    EXPECT_NE(expected.find("2 100 20 Tom adds up well.\n2 100 20 Tom adds up.\n"), std::string::npos) << expected;
    for (const qv::json::Value& h : readable.Get("history").items)
        for (const qv::json::Value& c : h.Get("copies").items)
            got += h.GetString("report") + " " + h.GetString("student") + " " + h.GetString("subject") + " "
                + c.GetString("text") + "\n";
    EXPECT_EQ(got, expected);

    // Python's zipfile and json read it the same. Not under Wine: the Linux
    // Python gets a Windows path it can't open, and starting a Linux program
    // from there leaves the test process's data protection failing after.
#ifndef _WIN32
    std::string out;
    if (qv::test::RunProgram({"/usr/bin/python3", "-c", kReadable, zip.string()}, out) != -1) {
        EXPECT_EQ(out, expected + "waiting 0\n");
    }
#endif

    // Unticked: the member isn't there.
    app().WriteSupportPackage(qv::Utf8FromPath(data / "out" / "plain.zip"), false);
    entries.clear();
    ASSERT_TRUE(qv::archive::ReadZip(qv::test::FileText(data / "out" / "plain.zip"), entries, qv::archive::Inflate));
    EXPECT_EQ(entries.back().name, "about.txt");
    EXPECT_NE(entries.back().data.find("\nLicence: " + code + "\n"), std::string::npos) << entries.back().data;

    // A folder that can't be written to.
    app().WriteSupportPackage(qv::Utf8FromPath(zip / "in-a-file.zip"), false);
    EXPECT_EQ(app().statusText, "The support package couldn't be saved there.");
}

#ifndef _WIN32
// After a session that left every kind of secret behind (the bridge's token,
// an AI key, a password, a session and a cookie, in the settings and in
// logs) and wrote the map of the controls on screen while the pupils list
// showed, the package as unzip unpacks it holds none of them and no pupil's
// name; the map is only listed.
TEST_F(SupportServer, ThePackageOfASessionHoldsNoSecretAndNoPupilsName)
{
    const std::string token = "0123456789abcdef0123456789abcdef0123456789abcdef";
    const std::string key = "sk-proj-4f9a8b7c6d5e4f3a2b1c0d9e8f7a6b5c4d3e2f1a";
    const fs::path local = qv::platform::LocalFolder(), settings = data / "Settings" / "settings.ini";
    app().RunCommand("tutorial.controls", {{"delay", "0"}});
    ASSERT_TRUE(program->Run([&] { return fs::exists(local / "controls.txt"); }));
    std::vector<std::string> names;
    for (const qv::legacy::Student& s : app().schoolData.students)
        for (const std::string& name : {s.forename, s.surname})
            names.push_back(name);
    ASSERT_FALSE(names.empty());
    const std::string controls = qv::test::FileText(local / "controls.txt");
    const std::string shown = app().schoolData.students.front().surname;
    ASSERT_NE(controls.find(shown), std::string::npos) << "the pupils list was drawn\n" << controls;

    std::string kept = qv::test::FileText(settings);
    kept += "mcp_token=" + token + "\nopenai_key=" + key + "\ncredentials=bjones:hunter2\npwd=hunter2\n"
            "session=s3ss10n-value\nproxy=http://bjones:hunter2@proxy.example:8080\n";
    ASSERT_TRUE(qv::test::WriteWholeFile(settings, kept));
    ASSERT_TRUE(qv::test::WriteWholeFile(local / "assistant" / "bridge.log",
        "POST /mcp Authorization: Bearer " + token + "\n{\"token\":\"" + token + "\",\"key\":\"" + key + "\"}\n"
        "Cookie: qv_session=s3ss10n-value\nlogin with password=hunter2\nanswered 200\n"));
    ASSERT_TRUE(qv::test::WriteWholeFile(local / "notes.txt", "called with " + token + "\n"));

    const fs::path zip = data / "out" / "package.zip";
    fs::create_directories(zip.parent_path());
    app().WriteSupportPackage(qv::Utf8FromPath(zip), false);
    ASSERT_EQ(app().statusText, "Support package saved: package.zip.");

    const fs::path unpacked = data / "unpacked";
    std::string out;
    const int rc = qv::test::RunProgram({"/usr/bin/unzip", "-q", zip.string(), "-d", unpacked.string()}, out);
    if (rc == -1)
        GTEST_SKIP() << "no unzip (scripts/setup installs it)";
    ASSERT_EQ(rc, 0) << out;
    std::string all;
    for (fs::recursive_directory_iterator it(unpacked), end; it != end; ++it)
        if (it->is_regular_file())
            all += it->path().lexically_relative(unpacked).generic_string() + "\n" + qv::test::FileText(it->path());
    for (const std::string& secret : {token, key, std::string("hunter2"), std::string("s3ss10n-value")})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret << " is in the package";
    EXPECT_FALSE(fs::exists(unpacked / "files" / "controls.txt"));
    EXPECT_NE(qv::test::FileText(unpacked / "listing.txt").find("\ncontrols.txt  "), std::string::npos);
    // As a word: "Ng" may stand inside other words.
    auto holdsWord = [&](const std::string& word) {
        auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80); };
        for (size_t at = all.find(word); at != std::string::npos; at = all.find(word, at + 1))
            if ((at == 0 || !letter(all[at - 1])) && (at + word.size() >= all.size() || !letter(all[at + word.size()])))
                return true;
        return false;
    };
    for (const std::string& name : names)
        EXPECT_FALSE(holdsWord(name)) << name << " is in the package";
    // What isn't secret is still there for support to read.
    const std::string log = qv::test::FileText(unpacked / "files" / "assistant" / "bridge.log");
    EXPECT_NE(log.find("answered 200"), std::string::npos) << log;
    EXPECT_NE(qv::test::FileText(unpacked / "settings" / "settings.ini").find("proxy=http://proxy.example:8080\n"),
        std::string::npos);
}

TEST_F(SupportServer, TheSaveDialogSuggestsTodaysNameAndCancellingSaysNothing)
{
    qv::test::StandIns standIns(true);
    qv::test::ScopedEnv noBus{"DBUS_SESSION_BUS_ADDRESS", nullptr};
    qv::test::ScopedEnv noRuntime{"XDG_RUNTIME_DIR", nullptr};
    standIns.Add("zenity", "", 1);
    app().SetStatus("");
    app().SaveSupportPackage(true);
    EXPECT_EQ(app().statusText, "");
    bool suggested = false;
    for (const std::string& a : standIns.ArgsOf("zenity"))
        suggested = suggested || a.find("Quorvale support " + qv::Today() + ".zip") != std::string::npos;
    EXPECT_TRUE(suggested);

    const fs::path zip = data / "chosen.zip";
    standIns.Add("zenity", zip.string());
    app().SaveSupportPackage(false);
    EXPECT_EQ(app().statusText, "Support package saved: chosen.zip.");
    EXPECT_TRUE(fs::exists(zip));
}
#endif

TEST_F(SupportServer, ClearingTheCacheKeepsChangesUndoAndHistoryAndLoadsAgain)
{
    FillTeachersFolder();
    ASSERT_FALSE(app().offlineCopy.replies.empty());
    const size_t before = Logged();
    app().ClearLocalData(false); // what "Clear" runs, with no frame between

    EXPECT_EQ(Left(), (std::vector<std::string>{"history", "history/2", "history/2/100", "history/2/100/20.dat",
                          "pending.dat", "undo.dat"}));
    EXPECT_TRUE(app().offlineCopy.replies.empty());
    EXPECT_TRUE(app().pictureCache.empty());
    EXPECT_EQ(app().statusText, "Cached data cleared: loading again...");
    EXPECT_TRUE(AskedSince(before, "getreports"));
    EXPECT_TRUE(program->Run([&] { return app().statusText.rfind("Up to date at ", 0) == 0; }))
        << app().statusText;
}

TEST_F(SupportServer, ClearingEverythingWaitsForUnsavedWorkThenDeletesTheTeachersFolder)
{
    FillTeachersFolder();
    std::error_code ignored;
    fs::remove(app().UserFolder() / "pending.dat", ignored); // it would say something waits
    program->Edit(kTom, kEnglish, "Not saved yet.");
    Answer(3, "Clear and refresh local data");
    EXPECT_TRUE(fs::exists(app().SectionCopiesFile(kReport, kTom, kMaths))); // the button was disabled
    ASSERT_TRUE(program->Shows("Clear and refresh local data")); // still asking
    program->Click("Clear and refresh local data", 1, {150, 100}); // Cancel
    EXPECT_FALSE(program->Shows("Clear and refresh local data"));
    ASSERT_TRUE(program->Save());

    const fs::path folder = app().UserFolder();
    const size_t before = Logged();
    Answer(3, "Clear and refresh local data");
    EXPECT_FALSE(fs::exists(app().SectionCopiesFile(kReport, kTom, kMaths)));
    EXPECT_TRUE(fs::exists(folder.parent_path())); // the school's folder and its teacher list stay
    EXPECT_TRUE(app().keptUndo.empty());
    EXPECT_TRUE(app().keptUndoLoaded);
    EXPECT_FALSE(app().keptUndoChanged);
    EXPECT_TRUE(AskedSince(before, "getreports"));
    EXPECT_TRUE(program->Run([&] { return app().statusText.rfind("Up to date at ", 0) == 0; }))
        << app().statusText;
    EXPECT_FALSE(fs::exists(folder / "undo.dat"));
}

TEST_F(SupportServer, ClearingIsRefusedOfflineAndOutsideTheSchoolsFolder)
{
    FillTeachersFolder();
    app().offline = true;
    app().ClearLocalData(false);
    EXPECT_TRUE(fs::exists(app().UserFolder() / "copy.dat"));
    EXPECT_NE(app().statusText.find("working offline"), std::string::npos) << app().statusText;
    app().ClearLocalData(true);
    EXPECT_TRUE(fs::exists(app().UserFolder() / "copy.dat"));
    app().offline = false;

    // The teacher's folder a link to somewhere else: not the program's to delete.
    qv::test::TempFolder elsewhere("qv_support_elsewhere");
    ASSERT_TRUE(qv::test::WriteWholeFile(elsewhere / "mine.txt", "keep"));
    const fs::path folder = app().UserFolder();
    fs::remove_all(folder);
    std::error_code ec;
    fs::create_directory_symlink(elsewhere.Path(), folder, ec);
    if (ec)
        GTEST_SKIP() << "no links here";
    app().ClearLocalData(true);
    EXPECT_EQ(qv::test::FileText(elsewhere / "mine.txt"), "keep");
    EXPECT_NE(app().statusText.find("wasn't deleted"), std::string::npos) << app().statusText;
}

TEST_F(SupportServer, RecoveryDataGoesIntoTheLocalHistoryEachTimeItIsLoaded)
{
    qv::test::TempFolder files("qv_recovery");
    // Written by Python where it is there (not under Wine, as above), else
    // the same bytes from here.
    bool written = false;
#ifndef _WIN32
    std::string out;
    written = qv::test::RunProgram({"/usr/bin/python3", "-c",
            "import json, sys\n"
            "open(sys.argv[1] + '/lines.txt', 'wb').write(b'100,20,Good progress.\\r\\n100,0,text\\n')\n"
            "open(sys.argv[1] + '/none.txt', 'wb').write(b'100,0,text\\none comma, only\\n')\n"
            "json.dump({'history': [{'report': 2, 'student': 100, 'subject': 17,"
            " 'copies': [{'time': 1000, 'text': 'Old words', 'grade': 'B'}], 'text': 'Newer words'}]},"
            " open(sys.argv[1] + '/back.json', 'w'))\n",
            files.Utf8()}, out) == 0;
#endif
    if (!written) {
        ASSERT_TRUE(qv::test::WriteWholeFile(files / "lines.txt", "100,20,Good progress.\r\n100,0,text\n"));
        ASSERT_TRUE(qv::test::WriteWholeFile(files / "none.txt", "100,0,text\none comma, only\n"));
        ASSERT_TRUE(qv::test::WriteWholeFile(files / "back.json",
            R"({"history": [{"report": 2, "student": 100, "subject": 17, "copies": [{"time": 1000, "text": )"
            R"("Old words", "grade": "B"}], "text": "Newer words"}]})"));
    }
    auto load = [&](const char* name) {
        app().LoadRecoveryFile(qv::Utf8FromPath(files / name));
        return app().statusText;
    };
    EXPECT_EQ(load("lines.txt"), "Recovery data loaded: 1 section. Right-click a section > Local history to restore it.");
    std::vector<qv::history::Copy> maths = app().LoadSectionCopies(kReport, kTom, kMaths);
    ASSERT_EQ(maths.size(), 1u);
    EXPECT_EQ(maths[0].text, "Good progress.");
    EXPECT_EQ(maths[0].from, "support");
    EXPECT_GT(maths[0].time, 0);

    EXPECT_EQ(load("none.txt"), "No recovery data was found in that file.");
    EXPECT_EQ(load("missing.txt"), "The file couldn't be opened.");

    for (int time = 1; time <= 2; time++) {
        EXPECT_EQ(load("back.json"),
            "Recovery data loaded: 2 sections. Right-click a section > Local history to restore it.");
        const std::vector<qv::history::Copy> english = app().LoadSectionCopies(kReport, kTom, kEnglish);
        ASSERT_EQ(english.size(), size_t(2 * time));
        EXPECT_EQ(english[0].text, "Newer words");
        EXPECT_EQ(english[1].text, "Old words");
        EXPECT_EQ(english[1].grade, "B");
        EXPECT_EQ(english[1].time, 1000);
    }

    // A history file that can't be written isn't counted.
    const fs::path file = app().SectionCopiesFile(kReport, kTom, kMaths);
    fs::remove(file);
    fs::create_directories(file / "in-the-way");
    EXPECT_EQ(load("lines.txt"), "1 copy couldn't be written to the local history on this computer.");
}
