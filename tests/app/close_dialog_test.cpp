// Closing while changes wait: the save before closing, the "Close the
// program?" dialog and what each of its buttons does with what waits.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "tests/support/popup_clicks.h"
#include "tests/support/saved_sections.h"
#include "tests/support/support.h"

namespace {

constexpr const char* kClose = "Close the program?";
const std::vector<float> kButtons = {150, 150, 150};

// Signed in (the demonstration class stands in for a school: its sections
// count as unsaved) with a save on its way that never answers.
class CloseDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(data / "Settings");
        qv::platform::SetDataFolderOverride(data.Path());
        app.settingsPath = data / "Settings" / "settings.ini";
        ASSERT_TRUE(app.Init(&host));
        app.signedIn = true;
        app.signInScreen = qv::SignInScreen::SignedIn;
        app.saving = true;
        ASSERT_TRUE(app.HasUnsavedSections());
    }
    void TearDown() override
    {
        app.signedIn = false;
        app.Shutdown();
        qv::platform::SetDataFolderOverride({});
    }
    void Frame() { app.Frame(); }
    bool Click(size_t button)
    {
        return qv::test::ClickPopupButton(kClose, button, kButtons, [this] { Frame(); });
    }

    qv::test::TempFolder data{"qv_close_dialog"};
    qv::HeadlessHost host{1280, 800};
    qv::App app;
};

} // namespace

TEST_F(CloseDialog, ComesAfterEightSecondsAndDontCloseDropsOnlyTheClose)
{
    bool other = false;
    EXPECT_FALSE(app.RequestClose());
    EXPECT_EQ(app.statusText, "Saving before closing...");
    app.SaveThen([&] { other = true; }); // a class change, say, waits too
    Frame();
    EXPECT_FALSE(qv::test::PopupShows(kClose));
    app.closingSaveStart -= 9;
    Frame();
    EXPECT_TRUE(app.closeAskedAgain);

    ASSERT_TRUE(Click(2)); // Don't close
    EXPECT_FALSE(app.closingSave);
    EXPECT_FALSE(app.closeNow);
    ASSERT_EQ(app.afterSave.size(), 1u);
    EXPECT_FALSE(app.afterSave[0].closing);
    EXPECT_FALSE(other);
}

TEST_F(CloseDialog, ASecondCloseShowsItAtOnceAndCloseNowCloses)
{
    EXPECT_FALSE(app.RequestClose());
    EXPECT_FALSE(app.RequestClose());
    EXPECT_TRUE(app.closeAskedAgain);
    ASSERT_TRUE(Click(0)); // Close now
    EXPECT_TRUE(app.closeNow);
    EXPECT_TRUE(app.afterSave.empty());
    EXPECT_TRUE(app.RequestClose());
}

TEST_F(CloseDialog, KeepWaitingAsksAgainEightSecondsLater)
{
    EXPECT_FALSE(app.RequestClose());
    EXPECT_FALSE(app.RequestClose());
    ASSERT_TRUE(Click(1)); // Keep waiting
    EXPECT_FALSE(app.closeAskedAgain);
    EXPECT_TRUE(app.closingSave);
    EXPECT_FALSE(qv::test::PopupShows(kClose));
    app.closingSaveStart -= 9;
    Frame();
    Frame();
    EXPECT_TRUE(qv::test::PopupShows(kClose));
}

TEST_F(CloseDialog, ASaveThatEndsLetsTheCloseGoAhead)
{
    EXPECT_FALSE(app.RequestClose());
    // The save is answered and nothing is left to send.
    qv::test::MarkAllSaved(app.view);
    app.saving = false;
    app.QueueSaveWaiters();
    Frame();
    Frame();
    EXPECT_TRUE(app.closeNow);
    EXPECT_FALSE(qv::test::PopupShows(kClose));
    EXPECT_TRUE(app.RequestClose());
}

// The three dialogs share one popup level: one shows at a time, and a later
// one waits until it is answered.
TEST_F(CloseDialog, NotSavedStaysUntilAnsweredAndItsCancelDropsTheClose)
{
    EXPECT_FALSE(app.RequestClose());
    app.SaveFailed("the school server didn't answer.");
    ASSERT_TRUE(app.showNotSaved);
    Frame();
    Frame();
    EXPECT_TRUE(qv::test::PopupShows("Not saved"));
    app.closingSaveStart -= 9; // the close dialog is due
    for (int i = 0; i < 5; i++) {
        Frame();
        EXPECT_TRUE(qv::test::PopupShows("Not saved")) << i;
        EXPECT_FALSE(qv::test::PopupShows(kClose)) << i;
    }
    EXPECT_TRUE(app.closeAskedAgain);
    // Escape is no answer to "Not saved": the close isn't given up by it.
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Escape, true);
    Frame();
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Escape, false);
    Frame();
    EXPECT_TRUE(app.closingSave);
    ASSERT_TRUE(qv::test::ClickPopupButton("Not saved", 2, {130, 200, 100}, [this] { Frame(); })); // Cancel
    for (int i = 0; i < 3; i++)
        Frame();
    EXPECT_FALSE(qv::test::PopupShows(kClose));
    EXPECT_FALSE(app.closingSave);
    EXPECT_FALSE(app.closeNow);
}

TEST_F(CloseDialog, AConflictIsAnsweredBeforeTheCloseDialogShows)
{
    app.conflict = true;
    app.conflictRow = 0;
    app.conflictColumn = 0;
    app.conflictStudent = app.view.pupils[0].student;
    app.theirText = "Their words.";
    Frame();
    Frame();
    ASSERT_TRUE(qv::test::PopupShows("Changed by someone else"));
    EXPECT_FALSE(app.RequestClose());
    EXPECT_FALSE(app.RequestClose()); // asked twice: the close dialog is due at once
    for (int i = 0; i < 5; i++) {
        Frame();
        EXPECT_TRUE(qv::test::PopupShows("Changed by someone else")) << i;
        EXPECT_FALSE(qv::test::PopupShows(kClose)) << i;
    }
    ASSERT_TRUE(qv::test::ClickPopupButton("Changed by someone else", 0, {140, 140}, [this] { Frame(); })); // Keep mine
    EXPECT_FALSE(app.conflict);
    ASSERT_TRUE(Click(2)); // then the close dialog: Don't close
    EXPECT_FALSE(app.closingSave);
    EXPECT_FALSE(app.closeNow);
}
