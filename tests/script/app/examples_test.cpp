// The example scripts on the demonstration school through the program's own
// registry: each checks clean and runs, those that change the class are one
// undo step, and the files start-up writes when the environment asks.
#include "tests/commands/app/command_fixture.h"

#include <sstream>

#include "core/json.h"
#include "mcp/tools.h"
#include "script/check_context.h"
#include "script/examples.h"

namespace {

using qv::script::Example;

// Runs the example scripts by number against the demonstration class that CommandTest sets up,
// using the app's own engine. What a script prints collects in app.scripts.output, which
// RunExample empties first and Output() reads back as one string.
class Examples : public qv::test::CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        // The tests use app.scripts.engine without a null check, so scripting is started here,
        // once the base fixture has set up the app.
        app.InitScripting();
    }
    // Numbers count from one. Asking for 0 or for one past the last makes at() throw instead of
    // reading outside the list.
    const Example& Numbered(size_t n) { return qv::script::Examples().at(n - 1); }
    qv::script::RunResult RunExample(size_t n)
    {
        // Cleared so that Output() holds this run alone; the tests compare it whole.
        app.scripts.output.clear();
        return app.scripts.engine->Run(Numbered(n).source, Numbered(n).title, 10);
    }
    std::string Output() const
    {
        // Every line gets a newline, the last one too, so the expected strings end in one and no
        // output gives an empty string.
        std::string all;
        for (const std::string& line : app.scripts.output)
            all += line + "\n";
        return all;
    }
};

TEST_F(Examples, EachChecksCleanAndRunsOnTheDemonstrationSchool)
{
    qv::script::CheckContext context = qv::script::MakeCheckContext(*app.scripts.engine, false);
    for (size_t n = 1; n <= qv::script::Examples().size(); ++n) {
        EXPECT_TRUE(qv::script::Check(Numbered(n).source, context).empty()) << Numbered(n).title;
        qv::script::RunResult r = RunExample(n);
        EXPECT_TRUE(r.ok) << Numbered(n).title << ": line " << r.line << ": " << r.error;
        bool live = !app.scripts.engine->LiveOwners().empty();
        // Examples 15 and up are the ones that leave something running; the earlier ones must
        // leave no live owner.
        EXPECT_EQ(live, n >= 15) << Numbered(n).title;
        // Stopped before the next pass, or what example 15 left running would make example 16 look
        // live even if it left nothing.
        app.scripts.engine->StopOwner("script:");
    }
}

TEST_F(Examples, ListingThePupilsPrintsTheirNamesPronounsAndUpns)
{
    ASSERT_TRUE(RunExample(2).ok);
    // Taken before the loop, whose own scripts print to the same output.
    std::string printed = Output();
    std::string want;
    for (int n = 1; n <= int(app.view.rows.size()); ++n) {
        // A second script reads the same fields one pupil at a time, joined by bars, and the
        // expected list is built from those rather than from fixed names.
        qv::script::RunResult r = app.scripts.engine->Run(
            "local p = report.get_pupil(" + std::to_string(n) + ")\n"
            "print(p.name .. '|' .. p.surname .. '|' .. p.pronouns .. '|' .. p.upn)\n", "p", 10);
        ASSERT_TRUE(r.ok) << r.error;
        std::string fields = app.scripts.output.back();
        std::string name = fields.substr(0, fields.find('|'));
        // The extra one takes the bar as well: "Ann|Lee|she|U1" loses four characters and leaves
        // "Lee|she|U1". This cutting relies on no field before the last containing a bar.
        fields.erase(0, name.size() + 1);
        std::string surname = fields.substr(0, fields.find('|'));
        fields.erase(0, surname.size() + 1);
        std::string pronouns = fields.substr(0, fields.find('|'));
        std::string upn = fields.substr(pronouns.size() + 1);
        want += std::to_string(n) + ". " + name + " " + surname + " (" + pronouns + ")  " + upn + "\n";
    }
    EXPECT_EQ(printed, want);
}

TEST_F(Examples, FinishingAndAddingAreEachOneUndoStep)
{
    // A written section for the finishing to find.
    At(0, 1).text.clear();
    for (int i = 0; i < 45; ++i)
        At(0, 1).text += "word ";
    At(0, 1).state = qv::SectionState::Started;
    // Copies of the sections, so later changes to the class don't reach them.
    std::vector<std::vector<qv::Section>> before;
    for (const auto& row : app.view.rows)
        before.push_back(row.sections);
    // Compares text and state only, reading the class afresh at each call because it captures by
    // reference.
    auto same = [&] {
        for (size_t r = 0; r < before.size(); ++r)
            for (size_t s = 0; s < before[r].size(); ++s)
                if (app.view.rows[r].sections[s].text != before[r][s].text
                    || app.view.rows[r].sections[s].state != before[r][s].state)
                    return false;
        return true;
    };
    // One snapshot serves both examples, since each pass ends with an undo that must bring the
    // class back to it.
    for (size_t n : {9u, 10u}) {
        size_t groups = app.undo.undoGroups.size();
        ASSERT_TRUE(RunExample(n).ok) << Numbered(n).title;
        EXPECT_FALSE(same()) << Numbered(n).title;
        // One more group however many sections the script changed, so a single undo takes back the
        // whole run.
        EXPECT_EQ(app.undo.undoGroups.size(), groups + 1) << Numbered(n).title;
        EXPECT_EQ(UndoLabel(), "Script: " + Numbered(n).title);
        ASSERT_TRUE(Run("edit.undo").ok);
        EXPECT_TRUE(same()) << Numbered(n).title;
    }
    ASSERT_TRUE(RunExample(10).ok);
    EXPECT_EQ(Output(), "Added to " + std::to_string(app.view.rows.size()) +
                            " reports. Undo takes it all away again.\n");
    // The bracketed choices are stored as written, so the search is for the raw text and not for a
    // pupil's own pronouns.
    const std::string sentence = "[He/She] should be very proud of [his/her] year.";
    for (const auto& row : app.view.rows) {
        size_t with = 0;
        // Each match adds one. The length is tested first because the subtraction would wrap round
        // on a shorter text and substr would throw.
        for (const qv::Section& s : row.sections)
            with += s.text.size() >= sentence.size() && s.text.substr(s.text.size() - sentence.size()) == sentence;
        EXPECT_EQ(with, 1u);
    }
}

// The closing sentence goes at the end of the last section that takes text
// (the demonstration school's Science: its last two are grids). Where that
// section refuses it, the pupil is left out, named, and counted, and the
// sentence never goes into an earlier subject.
TEST_F(Examples, TheClosingSentenceGoesInTheLastSectionThatTakesTextOrNowhere)
{
    const std::string sentence = "[He/She] should be very proud of [his/her] year.";
    // Indexes count from zero, so these are the fifth and seventh sections. The assert below ends
    // the test early if the demonstration class isn't laid out that way.
    const size_t science = 4, lastGrid = 6;
    ASSERT_TRUE(app.view.IsGridSection(0, int(lastGrid)) && !app.view.IsGridSection(0, int(science)));
    const int pupils = int(app.view.rows.size());
    At(0, int(science)).unreadable = true;        // locked for the first pupil
    // With the sentence's 48 characters this would come to at least 65,578, which the section has
    // to refuse.
    At(1, int(science)).text = std::string(65530, 'a'); // too long to take more for the second
    At(2, int(lastGrid)).unreadable = true;       // a locked grid is passed over like any grid
    ASSERT_TRUE(RunExample(10).ok);
    // Gives the name the script is expected to print: the known-as name, or the forename when that
    // is empty, then the surname.
    auto name = [&](int row) {
        const qv::ReportPupil& p = app.view.pupils[size_t(row)];
        return (p.knownAs.empty() ? p.forename : p.knownAs) + " " + p.surname;
    };
    const std::string first = name(0), second = name(1);
    std::string printed = Output();
    // Compares from the last "Added" to the end, which passes over the lines about pupils left
    // out. With 8 pupils it reads "Added to 6 reports, leaving out 2."
    EXPECT_EQ(printed.substr(printed.rfind("Added")), "Added to " + std::to_string(pupils - 2)
        + " reports, leaving out 2. Undo takes it all away again.\n");
    // Two lines for the pupils left out and one for the total.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 3);
    EXPECT_EQ(printed.rfind("Left out " + first + ": Science wouldn't take it: ", 0), 0u) << printed;
    // The leading newline ties the match to the start of a line.
    EXPECT_NE(printed.find("\nLeft out " + second + ": Science wouldn't take it: That would make the section longer"),
        std::string::npos) << printed;
    for (size_t r = 0; r < app.view.rows.size(); ++r)
        for (size_t s = 0; s < app.view.rows[r].sections.size(); ++s) {
            const std::string& text = app.view.rows[r].sections[s].text;
            bool has = text.find(sentence) != std::string::npos;
            // The first two pupils must have the sentence in no section at all. From the third on
            // it must be in Science and nowhere else, even for the one with the locked grid.
            EXPECT_EQ(has, r > 1 && s == science) << "pupil " << r + 1 << ", section " << s + 1;
        }
}

TEST_F(Examples, WithEverythingFinishedTheSearchesSaySoAndChangeNothing)
{
    for (auto& row : app.view.rows)
        for (qv::Section& s : row.sections)
            s.state = qv::SectionState::Finished;
    // Neither index is zero, so a script that went back to the start would be noticed.
    app.pupil = 1;
    app.section = 2;
    ASSERT_TRUE(RunExample(11).ok);
    EXPECT_EQ(Output(), "Everything is finished.\n");
    EXPECT_EQ(app.pupil, 1);
    EXPECT_EQ(app.section, 2);
    // Finished sections count as started, so this search finds nothing either.
    ASSERT_TRUE(RunExample(5).ok);
    EXPECT_EQ(Output(), "Everything has been started.\n");
}

TEST_F(Examples, StartUpWritesTheReferenceTheCommandListAndTheCheckWhenAsked)
{
    qv::test::TempFolder out("qv_reference");
    std::filesystem::path check = data.Path() / "Settings" / "scripts-check.txt";
    {
        // A variable set to an empty string counts as not asking, so start-up must leave the check
        // file unwritten.
        qv::test::ScopedEnv reference("QV_SCRIPT_REFERENCE", "");
        qv::test::ScopedEnv examples("QV_CHECK_EXAMPLES", "");
        app.InitScripting();
        EXPECT_FALSE(std::filesystem::exists(check));
    }
    // Neither of these two folders exists yet, so start-up has to make both.
    qv::test::ScopedEnv reference("QV_SCRIPT_REFERENCE", (out.Path() / "new" / "folder").string().c_str());
    qv::test::ScopedEnv examples("QV_CHECK_EXAMPLES", "1");
    app.InitScripting();
    EXPECT_EQ(qv::test::FileText(check), "All examples check clean.\n");
    std::string md = qv::test::FileText(out.Path() / "new" / "folder" / "scripting-reference.md");
    // A command appears as a call on report with braces after it: pupil.next becomes
    // report.pupil.next{}.
    EXPECT_NE(md.find("#### `report.pupil.next{}`  "), std::string::npos);
    EXPECT_NE(md.find("#### `report.script.console{}`  Script console"), std::string::npos);

    std::string json = qv::test::FileText(out.Path() / "new" / "folder" / "commands.json");
    qv::json::Value list;
    ASSERT_TRUE(qv::json::Parse(json, list));
    std::vector<std::string> names, want;
    for (const qv::json::Value& tool : list.items)
        names.push_back(tool.GetString("name"));
    // The expected names keep the registry's order, and the vectors are compared whole, so a
    // missing, extra or misplaced command fails. Commands that open a window are left out of the
    // list.
    for (const qv::cmd::Command& c : app.commands.commands)
        if (!c.opensWindow)
            want.push_back(qv::mcp::ToolName(c.name));
    EXPECT_EQ(names, want);
}

} // namespace
