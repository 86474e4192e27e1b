// A teacher's favourites on the school server, and what the program keeps of
// their sections on this computer: the sealed copies of each section, the
// undo steps kept between runs, and the History window over them, driven
// against the school server of tests/school_server on a host with no window.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/app.h"
#include "core/json.h"
#include "editor/favourites.h"
#include "editor/history.h"
#include "platform/folders.h"
#include "platform/protect.h"
#include "school/save_walk.h"
#include "tests/support/app_program.h"
#include "tests/support/child_process.h"
#include "tests/support/popup_clicks.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"
#include "tests/support/ui_input.h"

namespace {

using qv::test::Program;
using qv::test::SchoolServer;

// From tests/school_server/school.json.
constexpr int32_t kTom = 100, kMaths = 20, kEnglish = 17, kReport = 2;

// Checks a history file's JSON as Python's json module reads it: written
// compactly, members in their order, "scaler" only when not "0". Prints
// "ok" or what is wrong.
constexpr const char* kCheckCopies = R"(
import json, sys
text = sys.stdin.read()
copies = json.loads(text)
order = ["time", "text", "grade", "assessText", "scaler", "state", "assessment", "from"]
problems = []
if json.dumps(copies, separators=(",", ":"), ensure_ascii=False) != text:
    problems.append("not compact")
for c in copies:
    keys = list(c)
    if keys != [k for k in order if k in keys]:
        problems.append("order %s" % keys)
    if c.get("scaler") == "0" or c.get("grade") == "" or c.get("from") == "":
        problems.append("an empty member written")
    for k in ("time", "text", "state", "assessment"):
        if k not in c:
            problems.append("no " + k)
print(" ".join(problems) or "ok")
)";

// Drives the real program against a school made afresh for the test, then checks what was kept
// from two sides: through the app's own readers, and through the server's state or the tool that
// opens sealed files. The data folder outlives the Program objects built over it, so making a
// second Program stands for closing and starting again. SetUp has to load the school and set the
// folder and QV_SERVER before a Program exists. A reference to an App is good only until the next
// Start or SignedIn, which destroys the program that owns it.
class HistoryServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here returns from SetUp and the test body isn't run, but TearDown still is: it
        // then resets two empty pointers, which does nothing.
        if (SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        // The code is part of each login and of each question to the server, so the records and
        // log a test reads are those of its own school.
        code = qv::test::FreshSchoolCode("history");
        ASSERT_TRUE(qv::test::LoadSchool(qv::test::MadeUpSchool(code)));
        std::filesystem::create_directories(data / "Settings");
        qv::platform::SetDataFolderOverride(data.Path());
        server = std::make_unique<qv::test::ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
    }
    void TearDown() override
    {
        // The program goes first, while QV_SERVER and the folder override still hold, so whatever
        // it does on closing meets the same surroundings as before. Left to the fixture's
        // destructor, it would close after the override had been taken away.
        program.reset();
        server.reset();
        qv::platform::SetDataFolderOverride({});
    }

    qv::App& Start()
    {
        // Without this reset make_unique would build the new program while the old one was still
        // alive, since the pointer lets go of the old one only on assignment. Two programs would
        // then share one data folder.
        program.reset();
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
        return program->app;
    }
    // Restarts the program on each call, even for the same teacher. A failed sign-in is reported
    // with EXPECT, because ASSERT can't be used in a function that returns a value, so the test
    // goes on from there.
    qv::App& SignedIn(const std::string& who = "bjones", const std::string& password = "teacher-pass")
    {
        qv::App& app = Start();
        EXPECT_TRUE(program->SignIn(Login(who), password)) << app.signInMessage;
        return app;
    }
    std::string Login(const std::string& who) const { return qv::test::SchoolLogin(who, code); }

    std::string ServerFavourites(const std::string& who) const
    {
        return qv::test::ServerState(code).Get("teachers").Get(Login(who)).GetString("favourites");
    }
    // Frames until the server holds that text as the teacher's favourites.
    bool ServerGets(const std::string& who, const std::string& text)
    {
        // The condition fetches the server's state anew each time it is asked, so this waits for
        // the change to arrive; false means it never matched.
        return program->Run([&] { return ServerFavourites(who) == text; });
    }

    // A sealed file opened by the tool, as it is; "" when it won't open.
    std::string Sealed(const std::filesystem::path& file, const std::string& who, const std::string& password)
    {
        std::string out;
        // Code, login and password together open the file, so a wrong password ends in a nonzero
        // exit code and "" below. The raw form matters to CheckCopies, which compares the text
        // character for character.
        int rc = qv::test::RunProgram({QV_PRINT_SEALED, file.string(), "--teacher", code, Login(who), password,
                                          "--raw"}, out);
        return rc == 0 ? out : "";
    }
    std::string CheckCopies(const std::string& text)
    {
#ifdef _WIN32
        // Under Wine the Linux Python would get a command line with its quotes
        // taken out and a Windows path it can't open: the unit tests hold the form.
        (void)text;
        return "ok";
#else
        qv::test::TempFolder folder("qv_history_check");
        EXPECT_TRUE(qv::test::WriteWholeFile(folder / "copies.json", text));
        std::string out;
        // The script reads standard input but RunProgram is given only arguments, so a first line
        // puts the opened file in place of sys.stdin. With -c, sys.argv[0] is "-c" and the file's
        // path is sys.argv[1].
        const std::string script = std::string("import sys; sys.stdin = open(sys.argv[1], encoding='utf-8')\n")
            + kCheckCopies;
        // Only -1 is taken as Python not having run. After any other failure the output is
        // returned as it stands, and as the script prints its verdict last, that output isn't
        // "ok".
        if (qv::test::RunProgram({"/usr/bin/python3", "-c", script, (folder / "copies.json").string()}, out) == -1)
            return "no Python to check the copies with";
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
#endif
    }
    std::filesystem::path CopiesFile(qv::App& app) const { return app.SectionCopiesFile(kReport, kTom, kMaths); }
    // Counts the steps brought back from an earlier run, told by their label from those made in
    // this one; each comparison adds 0 or 1.
    size_t EarlierChanges(const qv::App& app) const
    {
        size_t n = 0;
        for (const auto& g : app.undo.undoGroups)
            n += g.label == "Earlier change";
        return n;
    }

    qv::test::TempFolder data{"qv_history"};
    std::string code;
    std::unique_ptr<qv::test::ScopedEnv> server;
    std::unique_ptr<Program> program;
};

} // namespace

TEST_F(HistoryServer, FavouritesAreKeptInTheTeachersRecordAndFoundOnAnotherComputer)
{
    qv::App& app = SignedIn();
    EXPECT_EQ(app.favouritesText, "");
    const std::string s = qv::favourites::SubjectName(app.FavouritesSubjectText());
    ASSERT_FALSE(s.empty());

    EXPECT_TRUE(app.RunCommand("favourite.add", {{"text", "x"}}).ok);
    // T names the subject, L a level and S a statement, each ended by \r. With no level given, the
    // statement went under General.
    ASSERT_TRUE(ServerGets("bjones", "T\t" + s + "\rL\tGeneral\rS\tx\r"));
    EXPECT_EQ(app.RunCommand("favourite.add", {{"text", "[He/She] tries."}, {"level", "Targets"}}).text,
        "Added to favourites (Targets).");
    EXPECT_EQ(app.favouritesLevel, 5);
    // Targets was added second but stands before General, so the levels don't follow the order in
    // which they were first used.
    const std::string both = "T\t" + s + "\rL\tTargets\rS\t[He/She] tries.\rL\tGeneral\rS\tx\r";
    ASSERT_TRUE(ServerGets("bjones", both));
    // "x" is a favourite, but under General; a level named in the command limits the search to
    // that level, so this is refused.
    EXPECT_EQ(app.RunCommand("favourite.remove", {{"text", "x"}, {"level", "Targets"}}).text,
        "That statement isn't in your Targets favourites for this subject.");
    EXPECT_TRUE(app.RunCommand("favourite.remove", {{"text", "x"}}).ok);
    // The L line of General stays although its last statement has gone.
    ASSERT_TRUE(ServerGets("bjones", "T\t" + s + "\rL\tTargets\rS\t[He/She] tries.\rL\tGeneral\r"));

    // Signed in on another computer, the favourites are there.
    qv::App& other = SignedIn();
    EXPECT_EQ(other.favouritesText, "T\t" + s + "\rL\tTargets\rS\t[He/She] tries.\rL\tGeneral\r");

    // Empty favourites go as an empty value.
    other.favouritesText.clear();
    other.SaveFavourites();
    ASSERT_TRUE(ServerGets("bjones", ""));
    const std::vector<qv::json::Value> log = qv::test::ServerLog(code).items;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().GetString("name"), "updateuser");
    // Find is asked first so that the check is of a member sent with an empty value, not of one
    // left out.
    ASSERT_NE(log.back().Get("body").Find("favourites"), nullptr);
    EXPECT_EQ(log.back().Get("body").GetString("favourites"), "");
}

TEST_F(HistoryServer, SectionCopiesAreSealedCompactAndKeptOnlyWhenTheSectionChanged)
{
    qv::App& app = SignedIn();
    program->Edit(kTom, kMaths, "[forename] adds up. \"Well\" done\xE2\x80\xA6");
    ASSERT_TRUE(program->Save());
    std::string text = Sealed(CopiesFile(app), "bjones", "teacher-pass");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(CheckCopies(text), "ok") << text;
    EXPECT_EQ(Sealed(CopiesFile(app), "bjones", "wrong-pass"), "");
    ASSERT_EQ(app.LoadSectionCopies(kReport, kTom, kMaths).size(), 1u);
    // Asked while there is one copy, so that the same call after the next change would show 1 if
    // the menu went on using the list it had read here.
    EXPECT_EQ(app.MenuSectionCopies(kReport, kTom, kMaths).size(), 1u);

    // Saved again unchanged: still one copy. A new grade alone: a new copy.
    program->Edit(kTom, kMaths, "[forename] adds up. \"Well\" done\xE2\x80\xA6");
    ASSERT_TRUE(program->Save());
    EXPECT_EQ(app.LoadSectionCopies(kReport, kTom, kMaths).size(), 1u);
    // The grade is set straight in the section, past the program's editing calls, so
    // RebuildPending must run for Save to find the change.
    program->At(kTom, kMaths).grade = "3,";
    app.RebuildPending();
    ASSERT_TRUE(program->Save());
    std::vector<qv::history::Copy> copies = app.LoadSectionCopies(kReport, kTom, kMaths);
    ASSERT_EQ(copies.size(), 2u);
    // The newest copy comes first.
    EXPECT_EQ(copies[0].grade, "3,");
    EXPECT_EQ(app.MenuSectionCopies(kReport, kTom, kMaths).size(), 2u); // the menu reads the changed file again
    EXPECT_EQ(CheckCopies(Sealed(CopiesFile(app), "bjones", "teacher-pass")), "ok");
    // Two copies, one entry: a section's copies share a file, and the list has one entry for the
    // section.
    EXPECT_EQ(qv::history::ListSections(app.HistoryFolder()),
        (std::vector<qv::history::SectionRef>{{kReport, kTom, kMaths}}));
}

// Keeping a section's copy again, as every rebuild of the unsaved list does,
// goes by the file as it is now: removed, written by another part, or over
// a lowered limit, it is read and written again.
TEST_F(HistoryServer, KeepingACopyAgainGoesByTheFileAsItIsNow)
{
    qv::App& app = SignedIn();
    int row = 0, column = 0;
    ASSERT_TRUE(qv::LocateSection(app.view, kTom, kMaths, row, column));
    // Set directly in the view, with no save and no rebuild of the unsaved list, so the calls to
    // KeepSectionCopy are what writes the file here.
    app.view.rows[size_t(row)].sections[size_t(column)].text = "Words kept.";
    app.KeepSectionCopy(row, column);
    app.KeepSectionCopy(row, column);
    ASSERT_EQ(app.LoadSectionCopies(kReport, kTom, kMaths).size(), 1u);

    // Removed without the app being told. If it went by its memory of having kept these words, the
    // next call would write nothing.
    std::filesystem::remove(CopiesFile(app));
    app.KeepSectionCopy(row, column);
    ASSERT_EQ(app.LoadSectionCopies(kReport, kTom, kMaths).size(), 1u) << "written again once it had gone";

    std::vector<qv::history::Copy> three(3);
    for (size_t i = 0; i < three.size(); i++)
        three[i].text = "Recovered " + std::to_string(i);
    // Sealed with the app's own entropy so that it opens. Its newest copy, "Recovered 0", differs
    // from the section's words, so the next call puts those in front: 1 + 3 = 4 copies.
    ASSERT_TRUE(qv::platform::WriteProtectedFile(CopiesFile(app), app.UserDataEntropy(), qv::history::WriteCopies(three)));
    app.KeepSectionCopy(row, column);
    std::vector<qv::history::Copy> copies = app.LoadSectionCopies(kReport, kTom, kMaths);
    ASSERT_EQ(copies.size(), 4u);
    EXPECT_EQ(copies[0].text, "Words kept.");
    EXPECT_EQ(copies[1].text, "Recovered 0");

    app.settings.history_copies = 2;
    // The words equal the newest copy, so there is nothing to add, yet the file must still be
    // written: it holds 4 copies and the limit is now 2.
    app.KeepSectionCopy(row, column);
    EXPECT_EQ(app.LoadSectionCopies(kReport, kTom, kMaths).size(), 2u) << "trimmed to the lowered limit";
}

TEST_F(HistoryServer, FilesSealedForAnotherPasswordAreSetAsideNotWrittenOver)
{
    // The path is held by value, since the App it comes from is destroyed by the second SignedIn
    // below.
    const std::filesystem::path undoFile = SignedIn().UserFolder() / "undo.dat";
    // Plain text does for a file sealed under another password, because all that counts is that it
    // won't open. It can be put there only after a sign-in, which settles the teacher's folder.
    ASSERT_TRUE(qv::test::WriteWholeFile(CopiesFile(program->app), "sealed before the password changed"));
    ASSERT_TRUE(qv::test::WriteWholeFile(undoFile, "undo sealed before"));
    qv::App& app = SignedIn(); // the next morning: the files are there, and don't open
    program->Edit(kTom, kMaths, "New words.");
    ASSERT_TRUE(program->Save());

    // The old bytes are kept whole under the file's name with ".unreadable" added, undo.dat
    // becoming undo.dat.unreadable, and the usual name is free for a new file that opens.
    EXPECT_EQ(qv::test::FileText(CopiesFile(app).string() + ".unreadable"), "sealed before the password changed");
    EXPECT_EQ(qv::test::FileText(undoFile.string() + ".unreadable"), "undo sealed before");
    ASSERT_EQ(app.LoadSectionCopies(kReport, kTom, kMaths).size(), 1u);
    EXPECT_NE(Sealed(undoFile, "bjones", "teacher-pass").find("New words."), std::string::npos);
    EXPECT_EQ(qv::history::ListSections(app.HistoryFolder()).size(), 1u); // the file set aside isn't listed
}

TEST_F(HistoryServer, UndoKeptAfterClosingBelongsToOneTeacher)
{
    qv::App& first = SignedIn();
    const std::string before = program->At(kTom, kMaths).text;
    program->Edit(kTom, kMaths, "Typed before closing.");
    ASSERT_TRUE(program->Save());
    const std::filesystem::path bjonesUndo = first.UserFolder() / "undo.dat";
    ASSERT_TRUE(std::filesystem::exists(bjonesUndo));

    // Started again: Ctrl+Z undoes what was typed before closing.
    qv::App& again = SignedIn();
    ASSERT_EQ(EarlierChanges(again), 1u);
    EXPECT_TRUE(again.RunCommand("edit.undo", {}).ok);
    EXPECT_EQ(program->At(kTom, kMaths).text, before);
    EXPECT_TRUE(again.RunCommand("edit.redo", {}).ok);
    EXPECT_EQ(program->At(kTom, kMaths).text, "Typed before closing.");

    // Signing out and in as another teacher in the same run: none of the
    // first one's steps, and the first one's file stays as it was.
    program->Edit(kTom, kEnglish, "Ben's second change.");
    ASSERT_TRUE(program->SignOut());
    EXPECT_TRUE(again.keptUndo.empty());
    // Program's own SignIn is used, not SignedIn, which would start a new program; the point is
    // that the steps in memory don't pass from one teacher to the next.
    EXPECT_TRUE(program->SignIn(Login("aclark"), "head-pass"));
    EXPECT_EQ(EarlierChanges(again), 0u);
    int row = 0, column = 0;
    ASSERT_TRUE(qv::LocateSection(again.view, kTom, kMaths, row, column));
    EXPECT_TRUE(again.SetSectionText(row, column, "The head's words.", "Typing").empty());
    ASSERT_TRUE(program->Save());
    // Looked at only after the second teacher has saved, when a mix-up would show. Each file must
    // hold its own teacher's words and lack the other's.
    std::string bjones = Sealed(bjonesUndo, "bjones", "teacher-pass");
    EXPECT_NE(bjones.find("Ben's second change."), std::string::npos);
    EXPECT_EQ(bjones.find("The head's words."), std::string::npos);
    std::string aclark = Sealed(again.UserFolder() / "undo.dat", "aclark", "head-pass");
    EXPECT_NE(aclark.find("The head's words."), std::string::npos);
    EXPECT_EQ(aclark.find("Ben's second change."), std::string::npos);
}

TEST_F(HistoryServer, ADemonstrationSchoolKeepsNothing)
{
    qv::App& app = Start();
    ASSERT_FALSE(app.signedIn);
    if (app.HasSection(0, 0))
        app.SetSectionText(0, 0, "Demonstration words.", "Typing");
    // Both are called outright, so the missing folder below shows that they decline without a
    // sign-in, not merely that nothing called them.
    app.KeepSectionCopy(0, 0);
    app.SaveKeptUndo();
    EXPECT_TRUE(app.keptUndo.empty());
    // The folders of signed-in teachers lie below this one, so its absence covers copies and undo
    // steps alike.
    EXPECT_FALSE(std::filesystem::exists(qv::platform::LocalFolder() / "schools"));
}

TEST_F(HistoryServer, TheWindowRestoresACopyAndDeletesOnlyTheTeachersOwnFiles)
{
    qv::App& app = SignedIn();
    const std::string first = "The first words.";
    program->Edit(kTom, kMaths, first);
    ASSERT_TRUE(program->Save());
    program->Edit(kTom, kMaths, "The second words.");
    ASSERT_TRUE(program->Save());

    app.OpenHistoryWindow(kReport, kTom, kMaths);
    program->Frames(3);
    ASSERT_EQ(app.history.found, (std::vector<qv::history::SectionRef>{{kReport, kTom, kMaths}}));
    ASSERT_EQ(app.history.copies.size(), 2u);
    // Newest first, so of two copies index 1 is the older, "The first words."
    app.history.selectedCopy = 1;
    program->Frames(2);
    // The Restore button is in the pane of copies, a child window with a name of its own, and its
    // id has to be worked out from that name rather than the outer window's.
    const std::string copiesPane = qv::test::ChildWindowName("History on this computer###history", "##histcopies");
    qv::test::PressItem(qv::test::ItemId(copiesPane, {"Restore"}));
    program->Frames(3);
    EXPECT_EQ(program->At(kTom, kMaths).text, first);

    // A file outside, linked from inside the history folder, survives.
    qv::test::TempFolder outside("qv_history_outside");
    ASSERT_TRUE(qv::test::WriteWholeFile(outside / "keep.txt", "mine"));
    std::error_code ec;
    // With an error code given, a system that refuses to make links doesn't throw. The deletion is
    // still tested then, and only the check on the outside file is left out.
    std::filesystem::create_symlink(outside / "keep.txt", app.HistoryFolder() / "link.txt", ec);
    const bool linked = !ec;
    // Makes sure there is an undo file to delete; otherwise finding none afterwards would prove
    // nothing.
    ASSERT_TRUE(std::filesystem::exists(app.UserFolder() / "undo.dat"));

    qv::test::PressItem(qv::test::ItemId("History on this computer###history", {"Delete all of it..."}));
    // The button only asks; the deletion waits for the click on this question.
    ASSERT_TRUE(program->Shows("Delete the history?"));
    program->Click("Delete the history?", 0, {130, 130});
    program->Frames(3);
    EXPECT_FALSE(std::filesystem::exists(app.HistoryFolder()));
    EXPECT_FALSE(std::filesystem::exists(app.UserFolder() / "undo.dat"));
    // The copy for working offline is written on its own thread, so it must be finished before the
    // file is looked for. Deleting the history leaves that copy in place.
    app.WaitForOfflineCopy();
    EXPECT_TRUE(std::filesystem::exists(app.UserFolder() / "copy.dat"));
    EXPECT_EQ(app.history.status, "Deleted.");
    EXPECT_TRUE(app.history.found.empty());
    if (linked) {
        EXPECT_EQ(qv::test::FileText(outside / "keep.txt"), "mine");
    }
}
