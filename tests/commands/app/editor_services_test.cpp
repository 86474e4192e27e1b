// What the commands stand on in the report editor: the bank library and a
// section's bank, the pupils an action applies to, own words, the refresh's
// refusals and the view commands.
#include <memory>

#include "tests/commands/app/command_fixture.h"
#include "tests/support/saved_sections.h"

using qv::test::CommandTest;

TEST_F(CommandTest, WithoutBankFilesTheDemonstrationBanksAreLoadedInNameOrder)
{
    ASSERT_TRUE(app.banks.demonstration);
    std::vector<std::string> names;
    for (const qv::banks::Bank& b : app.banks.list)
        names.push_back(b.name);
    EXPECT_EQ(names, (std::vector<std::string>{"English", "General Comments", "Mathematics", "Science"}));
    EXPECT_EQ(app.banks.list[1].tabs.size(), 3u);

    app.pupil = 0;
    EXPECT_EQ(app.BankForSection(0)->name, "General Comments"); // the school's bank for the section
    EXPECT_EQ(app.BankForSection(2)->name, "Mathematics");      // named after its title
    EXPECT_EQ(app.BankForSection(3), nullptr);
    EXPECT_EQ(app.BankForSection(9), nullptr);
    EXPECT_EQ(app.SectionSubjectKey(2), "t:Mathematics");
}

TEST_F(CommandTest, OwnBankFilesReplaceDownloadedOnesOfTheSameNameAndKind)
{
    using qv::test::WriteWholeFile;
    std::filesystem::path local = data.Path() / "Local" / "banks", own = data.Path() / "Settings" / "banks";
    ASSERT_TRUE(WriteWholeFile(local / "Mathematics.txt", "S\tdownloaded plain\n"));
    ASSERT_TRUE(WriteWholeFile(local / "Mathematics _Levels-.TXT", "S\tdownloaded levels\n"));
    ASSERT_TRUE(WriteWholeFile(local / "notes.md", "S\tnot a bank\n"));
    ASSERT_TRUE(WriteWholeFile(local / "Backwards.txt", "\xFE\xFF\x00S"));
    ASSERT_TRUE(WriteWholeFile(own / "Mathematics.txt", "S\tmine\n"));
    app.LoadBanks();
    EXPECT_FALSE(app.banks.demonstration);
    EXPECT_EQ(app.banks.ownCount, 1);
    ASSERT_EQ(app.banks.list.size(), 2u);

    app.pupil = 0;
    app.settings.bank_type = 1;
    EXPECT_EQ(app.BankForSection(2)->tabs[0].groups[0].items[0].text, "downloaded levels");
    app.settings.bank_type = 2; // no full bank: the first of that name
    const qv::banks::Bank* chosen = app.BankForSection(2);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->name, "Mathematics");

    // The teacher's own choice for the subject, when it exists.
    app.settings.subject_bank["t:Mathematics"] = "Mathematics|0";
    EXPECT_EQ(app.BankForSection(2)->tabs[0].groups[0].items[0].text, "mine");
    app.settings.subject_bank["t:Mathematics"] = "Mathematics|2";
    EXPECT_EQ(app.BankForSection(2)->name, "Mathematics"); // falls back to the school's choice
}

TEST_F(CommandTest, ChosenPupilsFollowTheTabsThenTheListOrNameTheCurrentPupil)
{
    app.pupil = 4;
    EXPECT_EQ(app.ChosenPupils(), std::vector<int>{4});
    app.selectedPupils = {7};
    EXPECT_EQ(app.ChosenPupils(), std::vector<int>{4});
    app.selectedPupils = {2, 0, 1, 99};
    app.reportWindow.tabOrder = {2, 0};
    EXPECT_EQ(app.ChosenPupils(), (std::vector<int>{2, 0, 1}));
    app.view.pupils.clear();
    app.view.rows.clear();
    app.selectedPupils.clear();
    EXPECT_TRUE(app.ChosenPupils().empty());
}

TEST_F(CommandTest, OwnWordsAreAddedOnceAndKeptInTheTeachersFile)
{
    app.userName = "hbramwell";
    ASSERT_TRUE(Run("spelling.add_word word=colour").ok);
    EXPECT_EQ(app.statusText, "\"colour\" added to your words.");
    const qv::cmd::Result again = Run("spelling.add_word word=colour");
    EXPECT_FALSE(again.ok); // already there: nothing added, and it says so
    EXPECT_EQ(again.text, "\"colour\" is already in your words.");
    Run("spelling.add_word word=Colour");
    std::filesystem::path file = data.Path() / "Settings" / "spelling" / "hbramwell.txt";
    EXPECT_EQ(qv::test::FileText(file), "Colour\rcolour");
    app.ownWords = {};
    app.LoadOwnWords();
    EXPECT_EQ(app.ownWords.words.size(), 2u);
}

TEST_F(CommandTest, RefreshNeedsTheSchoolServerAndWaitsAMinute)
{
    // A refusal fails the command with its reason, so an assistant or a
    // script learns it wasn't done and when it can be.
    qv::cmd::Result r = Run("reports.refresh");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "Refresh needs the school server.");
    EXPECT_EQ(app.statusText, "Refresh needs the school server.");

    app.signedIn = true;
    // Nothing to save first: the demonstration class counts its sections as unsaved.
    qv::test::MarkAllSaved(app.view);
    // The minute is counted on a clock of the test's: a slow machine's
    // pause between two lines isn't the teacher waiting.
    auto now = std::make_shared<double>(5000);
    app.clock = [now] { return *now; };
    app.refreshTime = *now - 10.4;
    r = Run("reports.refresh");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "Refreshed less than a minute ago: try again in 50 seconds.");
    EXPECT_EQ(app.statusText, "Refreshed less than a minute ago: try again in 50 seconds.");

    // A refresh that can't reach the server still makes the next one wait.
    app.refreshTime = -1000;
    r = Run("reports.refresh");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "");
    for (auto& call : std::exchange(app.deferred, {}))
        call();
    for (auto& call : std::exchange(app.deferred, {}))
        call();
    EXPECT_EQ(app.statusText, "The school server couldn't be reached.");
    *now += 1.5;
    Run("reports.refresh");
    EXPECT_EQ(app.statusText, "Refreshed less than a minute ago: try again in 59 seconds.");
}

TEST_F(CommandTest, ZoomAndThemeCommandsChangeTheSettings)
{
    app.settings.report_zoom = 3.8f;
    Run("view.zoom_in");
    EXPECT_EQ(app.settings.report_zoom, 4.0f);
    EXPECT_FALSE(app.settings.fit_width);
    app.settings.report_zoom = 0.26f;
    Run("view.zoom_out");
    EXPECT_EQ(app.settings.report_zoom, 0.25f);
    Run("view.zoom zoom=4");
    EXPECT_EQ(app.settings.report_zoom, 4.0f);
    Run("view.fit_width");
    EXPECT_TRUE(app.settings.fit_width);
    Run("view.theme theme=DARK");
    EXPECT_EQ(app.settings.theme, 2);
    EXPECT_EQ(Run("file.save").text, "The demonstration school isn't saved.");

    app.groupWriter.chosen = {1, 0};
    app.section = 3;
    Run("window.groupwriter");
    EXPECT_TRUE(app.groupWriter.open);
    EXPECT_EQ(app.groupWriter.column, 3);
    ASSERT_EQ(app.groupWriter.chosen.size(), 24u);
    EXPECT_EQ(app.groupWriter.chosen[0], 1);
    EXPECT_EQ(app.groupWriter.chosen[23], 0);
}

// Help, updates and signing out hand over to their subsystems; each command
// answers ok with nothing of its own to say.
TEST_F(CommandTest, HelpUpdatesAndSignOutHandOverAndAnswerOk)
{
    qv::cmd::Result help = Run("help.open page=printing");
    EXPECT_TRUE(help.ok);
    EXPECT_EQ(help.text, "");
    EXPECT_TRUE(app.help.open);

    qv::cmd::Result updates = Run("help.check_updates");
    EXPECT_TRUE(updates.ok);
    EXPECT_EQ(updates.text, "");
    EXPECT_TRUE(app.updatesOpen);

    // Signing out waits for the next frame, then leaves for the teacher login.
    qv::cmd::Result out = Run("account.sign_out");
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.text, "");
    EXPECT_EQ(app.signInScreen, qv::SignInScreen::SignedIn);
    for (int frame = 0; frame < 3 && !app.deferred.empty(); ++frame)
        for (auto& call : std::exchange(app.deferred, {}))
            call();
    EXPECT_EQ(app.signInScreen, qv::SignInScreen::TeacherLogin);

    // Help and updates stay available on the sign-in screens; signing out doesn't.
    EXPECT_TRUE(Run("help.open").ok);
    EXPECT_TRUE(Run("help.check_updates").ok);
    EXPECT_FALSE(Run("account.sign_out").ok);
}

// A teacher signed in to a school keeps text changes as undo steps, and the
// ones that lead to a section's current text come back when a class opens.
TEST_F(CommandTest, KeptTextChangesComeBackAsEarlierChanges)
{
    app.credentials.licence = "oakfield";
    app.view.form = 4;
    app.view.report = 7;
    for (size_t r = 0; r < app.view.pupils.size(); r++)
        app.view.pupils[r].student = int32_t(100 + r);
    app.view.layout.sections[3].subject = 30;
    app.settings.undo_kept = 2;
    const std::string before = At(0, 3).text;
    for (const char* text : {"one", "two", "three"})
        Run(std::string("section.set_text pupil=1 section=4 text=") + text);
    ASSERT_EQ(app.keptUndo.size(), 2u); // the newest two
    EXPECT_EQ(app.keptUndo[0].before, "one");
    EXPECT_EQ(app.keptUndo[1].after, "three");
    EXPECT_EQ(app.keptUndo[1].student, 100);
    EXPECT_EQ(app.keptUndo[1].subject, 30);
    EXPECT_TRUE(app.keptUndoChanged);

    app.ClearUndoForClass();
    ASSERT_EQ(app.undo.undoGroups.size(), 2u);
    EXPECT_EQ(UndoLabel(), "Earlier change");
    EXPECT_EQ(app.undo.undoGroups.back().keys, std::vector<std::string>{"0:3"});
    ASSERT_TRUE(Run("edit.undo").ok);
    EXPECT_EQ(At(0, 3).text, "two");
    ASSERT_TRUE(Run("edit.undo").ok);
    EXPECT_EQ(At(0, 3).text, "one");
    EXPECT_EQ(Run("edit.undo").text, "Nothing to undo.");
    EXPECT_NE(before, "one");

    // In the demonstration school nothing is kept.
    app.credentials.licence.clear();
    app.ClearUndoForClass();
    EXPECT_TRUE(app.undo.undoGroups.empty());
}
