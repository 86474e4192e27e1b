// The demonstration school, open and signed in, with every command
// registered, on the windowless host's side of the program: no window and no
// files outside a temporary data folder.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "platform/folders.h"
#include "school/demo_school.h"
#include "tests/support/support.h"

namespace qv::test {

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetDataFolderOverride(data.Path());
        app.demoSchool = MakeDemoSchoolInfo();
        app.school = app.demoSchool;
        app.view = MakeDemoReportSetView();
        app.signInScreen = SignInScreen::SignedIn;
        app.LoadBanks();
        app.RegisterCommands();
    }
    void TearDown() override { platform::SetDataFolderOverride({}); }

    cmd::Result Run(const std::string& line) { return app.commands.RunLine(line); }
    Section& At(int row, int section) { return app.view.rows[size_t(row)].sections[size_t(section)]; }
    std::string UndoLabel() const { return app.undo.undoGroups.empty() ? "" : app.undo.undoGroups.back().label; }

    TempFolder data{"qv_commands"};
    App app;
};

} // namespace qv::test
