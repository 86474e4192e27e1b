// The built-in runs inside the application object on the windowless host,
// each on a freshly opened demonstration school: every one plays to its end,
// and every control it outlines is on screen while it is outlined (a pane
// docked behind another's tab is brought forward first).
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "app/app.h"
#include "core/controls_map.h"
#include "tests/support/app_demo_school.h"
#include "tutorial/built_in_runs.h"
#include "tutorial/presenter_tools.h"

namespace {

class BuiltInRun : public qv::test::DemoSchoolApp, public testing::WithParamInterface<std::string> {
protected:
    BuiltInRun() : DemoSchoolApp("qv_tutorial_built_in") {}
};

TEST_P(BuiltInRun, PlaysToItsEndWithEveryHighlightFound)
{
    app.settings.tutorial_voice = "off";
    std::string text;
    for (const qv::tutorial::BuiltIn& b : qv::tutorial::BuiltInRuns())
        if (b.name == GetParam())
            text = b.text;
    std::string error;
    ASSERT_TRUE(app.PlayTutorial(text, error)) << error;
    app.tutorial.fixedStep = 1.0 / 30;
    // Each outline's controls, and those of them seen on screen while it showed.
    std::vector<std::string> outlined;
    std::set<std::string> seen;
    std::set<std::string> unseen;
    auto closeOutline = [&] {
        for (const std::string& name : outlined)
            if (!seen.count(name))
                unseen.insert(name);
        seen.clear();
    };
    for (int frame = 0; frame < 30 * 400 && app.tutorial.playing; frame++) {
        app.Frame();
        if (app.tutorial.highlighted != outlined) {
            closeOutline();
            outlined = app.tutorial.highlighted;
        }
        for (const std::string& name : outlined)
            if (qv::tutorial::FindControl(name))
                seen.insert(name);
    }
    closeOutline();
    EXPECT_EQ(app.tutorial.result, "Tutorial finished.");
    for (const std::string& name : unseen)
        ADD_FAILURE() << "outlined but never on screen: " << name;
}

INSTANTIATE_TEST_SUITE_P(Nine, BuiltInRun,
    testing::Values("tour", "start", "banks", "markup", "groupwriter", "progress", "printing", "layouts", "admin"),
    [](const testing::TestParamInfo<std::string>& run) { return run.param; });

// The page toolbar's buttons are known by their ids, so a run can point at the
// star and a recording names what was clicked.
class PageToolbar : public qv::test::DemoSchoolApp {
protected:
    PageToolbar() : DemoSchoolApp("qv_tutorial_page_toolbar") {}
};

TEST_F(PageToolbar, ThePageToolbarsButtonsAreNamedByTheirIds)
{
    qv::tutorial::StartControlsMap();
    for (int i = 0; i < 3; i++)
        app.Frame();
    std::map<std::string, int> toolbar;
    for (const qv::tutorial::Control& c : qv::tutorial::Controls())
        if (c.name.rfind("Report/", 0) == 0)
            toolbar[c.name]++;
    for (const char* id : {"full", "cut", "copy", "pastemarkup", "paste", "b", "i", "u", "s", "col", "smaller",
             "larger", "undo", "redo", "ai", "fav"})
        EXPECT_EQ(toolbar[std::string("Report/") + id], 1) << id;
    EXPECT_EQ(toolbar.count("Report/t"), 0u);
    qv::tutorial::StopControlsMap();
}

} // namespace

namespace {

// The window's layout as the AI presenter is told it names only controls the
// controls map gives on the demonstration school.
TEST_F(PageToolbar, ThePresentersLayoutNamesOnlyControlsOnScreen)
{
    qv::tutorial::StartControlsMap();
    for (int i = 0; i < 3; i++)
        app.Frame();
    std::string text = qv::tutorial::PresenterLayoutText();
    for (size_t at; (at = text.find("<subject>")) != std::string::npos;)
        text.replace(at, 9, "English");
    std::vector<std::string> names;
    // Quoted names may hold blanks; the rest end at a blank or a stop.
    const std::regex quoted("\"([A-Za-z]+/[^\"]+)\""), bare("(window:[A-Za-z]+|[A-Za-z]+/[^\\s,;()\"]+)");
    for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it)
        names.push_back((*it)[1]);
    const std::string unquoted = std::regex_replace(text, quoted, "");
    for (std::sregex_iterator it(unquoted.begin(), unquoted.end(), bare), end; it != end; ++it) {
        std::string name = (*it)[1];
        while (!name.empty() && name.back() == '.')
            name.pop_back();
        if (name != "window:Name") // the text's own example of the form
            names.push_back(name);
    }
    EXPECT_GE(names.size(), 15u);
    for (const std::string& name : names) {
        if (name == "Window/label")
            continue; // the text's own example of the form
        // Shown as a run shows it: a section scrolled to, a pane's tab brought forward.
        for (int i = 0; i < 10 && !qv::tutorial::FindControl(name); i++) {
            app.RevealReportSection(name);
            qv::tutorial::ShowBackTab(name);
            app.Frame();
        }
        EXPECT_TRUE(qv::tutorial::FindControl(name).has_value()) << name;
    }
    qv::tutorial::StopControlsMap();
}

} // namespace
