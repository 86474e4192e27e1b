// Files dropped on the program's window, claimed by the window under the
// drop point: left and top edges inside, right and bottom outside; the first
// path taken and every path claimed with it.
#include <gtest/gtest.h>

#include "app/app.h"
#include "imgui.h"
#include "platform/folders.h"
#include "tests/support/app_program.h"
#include "tests/support/support.h"

namespace {

class DroppedFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::platform::SetDataFolderOverride(data.Path());
        program = std::make_unique<qv::test::Program>(data / "settings.ini", "drops");
        program->Frames(2);
    }
    void TearDown() override
    {
        program.reset();
        qv::platform::SetDataFolderOverride({});
    }

    // One frame of the UI library with two windows side by side, each
    // asking for the drop; which one took it ("" for neither) and the path.
    std::string Frame(std::string& path)
    {
        ImGui::GetIO().DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        std::string taker;
        for (const char* name : {"Left", "Right"}) {
            ImGui::SetNextWindowPos(ImVec2(name[0] == 'L' ? 100.0f : 300.0f, 100.0f));
            ImGui::SetNextWindowSize(ImVec2(200, 150));
            ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoSavedSettings);
            if (program->app.TakeDroppedFile(path))
                taker = name;
            ImGui::End();
        }
        ImGui::EndFrame();
        return taker;
    }
    void Drop(float x, float y)
    {
        program->app.drop.files = {"/photos/first.png", "/photos/second.png"};
        program->app.drop.x = x;
        program->app.drop.y = y;
    }

    qv::test::TempFolder data{"qv_drops"};
    std::unique_ptr<qv::test::Program> program;
};

} // namespace

TEST_F(DroppedFiles, TheWindowUnderThePointTakesTheFirstPath)
{
    struct Case {
        float x, y;
        const char* taker;
    } cases[] = {
        {100, 100, "Left"},   // the top left corner is inside
        {299.5f, 249, "Left"},
        {300, 120, "Right"},  // the right edge of Left is outside it, and Right's left edge inside
        {250, 250, ""},       // the bottom edge is outside
        {50, 50, ""},
    };
    for (const Case& c : cases) {
        Drop(c.x, c.y);
        std::string path = "unchanged";
        EXPECT_EQ(Frame(path), c.taker) << c.x << "," << c.y;
        if (*c.taker) {
            EXPECT_EQ(path, "/photos/first.png");
            EXPECT_TRUE(program->app.drop.files.empty()); // the second went with it
        } else {
            EXPECT_EQ(path, "unchanged");
            EXPECT_EQ(program->app.drop.files.size(), 2u); // left for others
        }
    }
    // Outside any window that claims files: after the third frame the status bar says where to drop.
    Drop(50, 50);
    program->Frames(3);
    EXPECT_TRUE(program->app.drop.files.empty());
    EXPECT_EQ(program->app.statusText,
        "Drop a picture onto a pupil's details, a teacher or class in Admin, or School details, to use it there.");
}
