// Changes the school server hasn't taken that can't be written to this
// computer either (pending.dat stands where a folder is, so no write of it
// can ever land): the program says so for as long as it lasts, tries again,
// and loses them neither by closing nor by signing out without asking. On a host with no window, against tests/school_server.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/app.h"
#include "core/json.h"
#include "platform/folders.h"
#include "platform/protect.h"
#include "school/offline_files.h"
#include "tests/support/app_program.h"
#include "tests/support/saved_sections.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"

namespace {

using qv::test::Program;
using qv::test::SchoolServer;

// From tests/school_server/school.json.
constexpr int32_t kTom = 100, kZoe = 101, kMaths = 20, kEnglish = 17;
constexpr int32_t kOtherSet = 1; // a report set other than the one that opens
const std::vector<float> kNotSavedButtons = {130, 200, 100};
const std::vector<float> kCloseButtons = {150, 150, 150};

class ChangesKeptNowhere : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        code = qv::test::FreshSchoolCode("nowhere");
        ASSERT_TRUE(qv::test::LoadSchool(qv::test::MadeUpSchool(code)));
        std::filesystem::create_directories(data / "Settings");
        qv::platform::SetDataFolderOverride(data.Path());
        server = std::make_unique<qv::test::ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
    }
    void TearDown() override
    {
        program.reset();
        server.reset();
        qv::platform::SetDataFolderOverride({});
    }
    qv::App& App() { return program->app; }
    std::string Login(const std::string& who) const { return qv::test::SchoolLogin(who, code); }

    // The school server refuses every save from now on.
    bool RefuseSaves() const
    {
        return qv::test::RefuseRequests(code, "saveparagraph", "The school server is being mended.");
    }
    std::filesystem::path Pending() { return App().UserFolder() / "pending.dat"; }
    // A folder where pending.dat goes: nothing can be moved over it.
    void BlockPending()
    {
        std::filesystem::create_directories(Pending());
        ASSERT_TRUE(qv::test::WriteWholeFile(Pending() / "in the way", "x"));
    }
    void UnblockPending() { std::filesystem::remove_all(Pending()); }
    // In the signed-in teacher's pending.dat (as the teacher was when the
    // change was made: signing out forgets who it was).
    bool Kept(int32_t student, int32_t subject, const std::string& text)
    {
        std::string plain;
        if (!qv::platform::ReadProtectedFile(pendingFile, pendingKey, plain))
            return false;
        for (const qv::PendingChange& c : qv::ParsePending(plain))
            if (c.student == student && c.subject == subject && c.text == text)
                return true;
        return false;
    }
    // A save the server refuses, with pending.dat blocked: the change is kept nowhere.
    void ChangeAndFailToKeep(int32_t student, int32_t subject, const std::string& text)
    {
        pendingFile = Pending();
        pendingKey = App().UserDataEntropy();
        ASSERT_NO_FATAL_FAILURE(BlockPending());
        ASSERT_TRUE(RefuseSaves());
        program->Edit(student, subject, text);
        ASSERT_TRUE(program->Save());
        ASSERT_TRUE(App().HasUnkeptChanges());
    }

    qv::test::TempFolder data{"qv_kept_nowhere"};
    std::string code;
    std::unique_ptr<qv::test::ScopedEnv> server;
    std::unique_ptr<Program> program;
    std::filesystem::path pendingFile;
    std::string pendingKey;
};

} // namespace

TEST_F(ChangesKeptNowhere, AreSaidToBeAndTriedAgainUntilKept)
{
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    ASSERT_NO_FATAL_FAILURE(ChangeAndFailToKeep(kTom, kMaths, "Kept nowhere yet."));
    EXPECT_EQ(App().statusText, "Unsaved changes couldn't be kept on this computer.");

    // Tried again while still blocked: still kept nowhere, and tried again later.
    App().pendingRetryTime = 0;
    program->Frames(1);
    EXPECT_TRUE(App().HasUnkeptChanges());
    EXPECT_GT(App().pendingRetryTime, qv::SteadySeconds());

    // Room again: the next try keeps it, with no one doing anything.
    UnblockPending();
    ASSERT_TRUE(program->Run([&] { return !App().HasUnkeptChanges(); }));
    EXPECT_TRUE(Kept(kTom, kMaths, "Kept nowhere yet."));
}

// Closing with the change kept nowhere: "Keep them for later" doesn't close,
// the close dialog asks; with room again the close goes ahead by itself,
// the change kept.
TEST_F(ChangesKeptNowhere, ClosingAsksFirstAndClosesOnceTheyAreKept)
{
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    ASSERT_NO_FATAL_FAILURE(ChangeAndFailToKeep(kTom, kMaths, "Written on a full disk."));

    EXPECT_FALSE(App().RequestClose());
    ASSERT_TRUE(program->Run([&] { return App().showNotSaved && !App().saving; }));
    ASSERT_TRUE(program->Shows("Not saved"));
    program->Click("Not saved", 1, kNotSavedButtons); // Keep them for later
    ASSERT_TRUE(program->Shows("Close the program?"));
    EXPECT_FALSE(App().closeNow);
    EXPECT_TRUE(program->Shows("Close the program?")); // frames later, still asking

    UnblockPending();
    ASSERT_TRUE(program->Run([&] { return App().closeNow; }));
    EXPECT_TRUE(App().RequestClose());
    EXPECT_TRUE(Kept(kTom, kMaths, "Written on a full disk."));
    EXPECT_EQ(App().ExitCode(), 0);
}

// Asked, the teacher may close all the same: the program ends, and says
// what was lost with its exit code. So does a program the desktop ends.
TEST_F(ChangesKeptNowhere, ClosingAnywayOrBeingEndedLosesThemAndEndsWithAnError)
{
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    ASSERT_NO_FATAL_FAILURE(BlockPending());
    // Another report set's change, in memory alone; nothing of the open class
    // waits, and the close asks at once all the same.
    App().pending.push_back({kOtherSet, kTom, kMaths, 1, -1, 0, "Lost, as the teacher chose.", "", ""});
    App().WritePending();
    ASSERT_TRUE(App().HasUnkeptChanges());
    EXPECT_FALSE(App().HasUnsavedSections());
    EXPECT_FALSE(App().RequestClose());
    ASSERT_TRUE(program->Shows("Close the program?"));
    program->Click("Close the program?", 0, kCloseButtons); // Close and lose it
    EXPECT_TRUE(App().closeNow);
    EXPECT_TRUE(App().RequestClose());
    EXPECT_EQ(App().ExitCode(), 1);

    program.reset(); // the program ends; the teacher starts it again
    program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    ASSERT_NO_FATAL_FAILURE(BlockPending()); // the block was set aside as unreadable at the sign-in
    program->Edit(kZoe, kEnglish, "Lost as the computer shut down.");
    App().CloseForSessionEnd();
    EXPECT_TRUE(App().RequestClose());
    EXPECT_EQ(App().ExitCode(), 1);
}

TEST_F(ChangesKeptNowhere, SigningOutWaitsUntilTheyAreKept)
{
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    // Another report set's change in memory alone, nothing of the open class
    // to save: signing out would forget it at once.
    ASSERT_NO_FATAL_FAILURE(ChangeAndFailToKeep(kTom, kMaths, "Not to be forgotten."));
    App().pending.push_back({kOtherSet, kZoe, kMaths, 1, -1, 0, "Nor this.", "", ""});
    qv::test::MarkAllSaved(App().view);
    App().WritePending();
    ASSERT_TRUE(App().HasUnkeptChanges());
    App().SignOut();
    program->Frames(3);
    EXPECT_TRUE(App().signedIn);
    EXPECT_EQ(App().statusText, "Not signed out: unsaved changes couldn't be kept on this computer.");

    // A change of the open class the server refuses: "Keep them for later"
    // can't, and the sign-out doesn't go ahead; the dialog says why.
    program->Edit(kTom, kMaths, "Not to be forgotten either.");
    App().SignOut();
    ASSERT_TRUE(program->Run([&] { return App().showNotSaved && !App().saving; }));
    program->Click("Not saved", 1, kNotSavedButtons); // Keep them for later
    EXPECT_TRUE(program->Shows("Not saved"));
    EXPECT_TRUE(App().signedIn);
    program->Click("Not saved", 2, kNotSavedButtons); // Cancel

    // Kept once there's room; then signing out goes ahead, with them kept.
    UnblockPending();
    ASSERT_TRUE(program->Run([&] { return !App().HasUnkeptChanges(); }));
    App().SignOut();
    ASSERT_TRUE(program->Run([&] { return App().showNotSaved && !App().saving; }));
    program->Click("Not saved", 1, kNotSavedButtons); // Keep them for later
    ASSERT_TRUE(program->Run([&] { return App().signInScreen == qv::SignInScreen::TeacherLogin; }));
    EXPECT_TRUE(Kept(kTom, kMaths, "Not to be forgotten either."));
    EXPECT_TRUE(Kept(kZoe, kMaths, "Nor this."));
}
