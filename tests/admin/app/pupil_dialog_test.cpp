// The pupil dialog on real frames of the windowless host: its short form in
// the demonstration school, adding a pupil with an undo step that takes them
// out again, and changing the current pupil's details.
#include <gtest/gtest.h>

#include "app/app.h"
#include "imgui.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "school/demo_school.h"
#include "tests/support/popup_clicks.h"
#include "tests/support/support.h"
#include "tests/support/ui_input.h"

namespace {

class PupilDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::platform::SetDataFolderOverride(data.Path());
        ASSERT_TRUE(app.Init(&host));
        app.demoSchool = qv::MakeDemoSchoolInfo();
        app.school = app.demoSchool;
        app.view = qv::MakeDemoReportSetView();
        app.signInScreen = qv::SignInScreen::SignedIn;
        Frames(2);
    }
    void TearDown() override
    {
        app.Shutdown();
        qv::platform::SetDataFolderOverride({});
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; i++)
            app.Frame();
    }
    void Type(const char* text)
    {
        qv::test::QueueText(text);
        Frames(3);
    }
    void Key(ImGuiKeyChord chord)
    {
        qv::test::QueueChord(chord);
        Frames(4);
    }
    // Presses a button of the dialog and lets the press be handled.
    void Press(const char* title, const char* button)
    {
        qv::test::PressItem(qv::test::ItemId(title, {button}));
        Frames(3);
    }

    qv::test::TempFolder data{"qv_pupil_dialog"};
    qv::HeadlessHost host{1280, 900};
    qv::App app;
};

} // namespace

TEST_F(PupilDialog, AddingInTheDemonstrationSchoolIsOneUndoStep)
{
    const size_t before = app.view.pupils.size();
    const std::vector<qv::ReportPupil> pupils = app.view.pupils;
    app.pupil = int(before) - 1;
    ASSERT_TRUE(app.commands.RunLine("pupil.add").ok);
    Frames(3);
    ASSERT_TRUE(qv::test::PopupShows("Add pupil###pupildlg"));

    // Typed as a teacher types: the first box has the keyboard.
    Type("Ada");
    Key(ImGuiKey_Tab);
    Key(ImGuiKey_Tab);
    Type("Lovelace");
    EXPECT_EQ(app.pupilForm.surname, "Lovelace");
    Key(ImGuiKey_Enter); // Enter adds once both names are there
    ASSERT_EQ(app.view.pupils.size(), before + 1);
    ASSERT_EQ(app.view.rows.size(), before + 1);
    EXPECT_EQ(app.view.pupils.back().forename, "Ada");
    EXPECT_EQ(app.view.pupils.back().className, app.view.className);
    EXPECT_EQ(app.view.rows.back().sections.size(), app.view.layout.sections.size());
    EXPECT_EQ(app.view.rows.back().layout, -1);
    EXPECT_EQ(app.pupil, int(before));
    EXPECT_EQ(app.statusText, "Added Ada Lovelace.");
    EXPECT_EQ(app.pupilDialog.mode, qv::PupilDialogMode::Closed);
    ASSERT_FALSE(app.undo.undoGroups.empty());
    EXPECT_EQ(app.undo.undoGroups.back().label, "Add pupil");
    Frames(2);
    EXPECT_FALSE(qv::test::PopupShows("Add pupil###pupildlg"));

    // Undone: the class as it was, the current pupil kept within it.
    app.selectedPupils = {0, int(before)};
    ASSERT_TRUE(app.commands.RunLine("edit.undo").ok);
    EXPECT_EQ(app.view.pupils.size(), before);
    EXPECT_EQ(app.view.rows.size(), before);
    EXPECT_EQ(app.selectedPupils, std::vector<int>{0});
    EXPECT_LT(app.pupil, int(before));
    for (size_t i = 0; i < before; i++)
        EXPECT_EQ(app.view.pupils[i].forename, pupils[i].forename);
    ASSERT_TRUE(app.commands.RunLine("edit.redo").ok);
    EXPECT_EQ(app.view.pupils.size(), before + 1);
}

TEST_F(PupilDialog, ChangedDetailsReadInThePreviewAndUndoBack)
{
    app.pupil = 1;
    const std::string old = app.view.pupils[1].forename;
    ASSERT_TRUE(app.commands.RunLine("pupil.edit").ok);
    Frames(3);
    ASSERT_TRUE(qv::test::PopupShows("Pupil details###pupildlg"));
    Key(ImGuiMod_Ctrl | ImGuiKey_A);
    Type("Robin");
    EXPECT_EQ(app.pupilForm.forename, "Robin");
    Press("Pupil details###pupildlg", "Save");
    EXPECT_EQ(app.view.pupils[1].forename, "Robin");
    EXPECT_EQ(app.undo.undoGroups.back().label, "Pupil details");
    ASSERT_TRUE(app.commands.RunLine("edit.undo").ok);
    EXPECT_EQ(app.view.pupils[1].forename, old);

    // Cancel leaves the class alone.
    ASSERT_TRUE(app.commands.RunLine("pupil.edit").ok);
    Frames(3);
    Type("Nobody");
    Press("Pupil details###pupildlg", "Cancel");
    EXPECT_EQ(app.pupilDialog.mode, qv::PupilDialogMode::Closed);
    EXPECT_EQ(app.view.pupils[1].forename, old);
}
