// The program's own file chooser as a user drives it: input events go into
// its frames, which run inside a frame of the caller's UI context, over a
// window with no screen.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/file_names.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "platform/headless_host.h"
#include "platform/modal_frames.h"
#include "platform/own_file_chooser.h"
#include "tests/support/support.h"
#include "tests/support/ui_context.h"

namespace fs = std::filesystem;
using qv::ui::ChooserMode;
using qv::ui::ChooserRequest;

namespace {

// Input for the frames of a dialog: one step after each presented frame,
// fed to the context that drew it.
class InputScript {
public:
    using Step = std::function<void(ImGuiIO&)>;

    // A few frames first: the window shows and its name field takes the keyboard.
    InputScript() : steps_(3, [](ImGuiIO&) {}) {}

    void Then(Step step, int idleFrames = 2)
    {
        steps_.push_back(std::move(step));
        for (int i = 0; i < idleFrames; i++)
            steps_.push_back([](ImGuiIO&) {});
    }
    void Press(ImGuiKey key, ImGuiKey modifier = ImGuiKey_None)
    {
        Then([=](ImGuiIO& io) {
            if (modifier != ImGuiKey_None)
                io.AddKeyEvent(modifier, true);
            io.AddKeyEvent(key, true);
        }, 0);
        Then([=](ImGuiIO& io) {
            io.AddKeyEvent(key, false);
            if (modifier != ImGuiKey_None)
                io.AddKeyEvent(modifier, false);
        });
    }
    void Type(const std::string& text)
    {
        Then([text](ImGuiIO& io) { io.AddInputCharactersUTF8(text.c_str()); });
    }
    // Replaces the name field's text, which has the keyboard when the chooser opens.
    void Retype(const std::string& text)
    {
        Press(ImGuiKey_A, ImGuiMod_Ctrl);
        Type(text);
    }
    void DoubleClick(std::function<ImVec2()> where)
    {
        for (int click = 0; click < 2; click++) {
            Then([where](ImGuiIO& io) {
                ImVec2 at = where();
                io.AddMousePosEvent(at.x, at.y);
                io.AddMouseButtonEvent(0, true);
            }, 0);
            Then([](ImGuiIO& io) { io.AddMouseButtonEvent(0, false); }, 0);
        }
        Then([](ImGuiIO&) {});
    }
    void Check(std::function<void()> check)
    {
        Then([check](ImGuiIO&) { check(); }, 0);
    }

    // After each frame. Past the end of the script the dialog should have
    // closed: it is cancelled, then the window closed, so no test hangs.
    void AfterFrame(qv::HeadlessHost& host)
    {
        ImGuiIO& io = ImGui::GetIO();
        if (next_ < steps_.size()) {
            steps_[next_++](io);
            return;
        }
        if (overrun_++ == 0)
            ADD_FAILURE() << "the dialog was still open at the end of the script";
        io.AddKeyEvent(ImGuiKey_Escape, overrun_ % 2 == 1);
        if (overrun_ == 200)
            host.Queue(qv::HeadlessHost::Event::Close);
    }

private:
    std::vector<Step> steps_;
    size_t next_ = 0;
    int overrun_ = 0;
};

// The window of the frames' own context, by its fixed identifier.
ImGuiWindow* ShownWindow(const char* id)
{
    ImGuiWindow* window = ImGui::FindWindowByName(id);
    return window && window->WasActive ? window : nullptr;
}

// The middle of row `row` of the chooser's list (0 is the first entry).
ImVec2 RowCentre(int row)
{
    ImGuiWindow* chooser = ShownWindow("###qv_file_chooser");
    if (!chooser)
        return ImVec2(-1, -1);
    ImGuiTable* table = ImGui::TableFindByID(ImGui::GetIDWithSeed("##entries", nullptr, chooser->ID));
    if (!table)
        return ImVec2(-1, -1);
    // Every row, the header's too, is a line of text and the cell padding.
    float rowHeight = ImGui::GetFontSize() + ImGui::GetStyle().CellPadding.y * 2;
    return ImVec2(table->OuterRect.Min.x + 30, table->OuterRect.Min.y + rowHeight * (float(row) + 1.5f));
}

class OwnChooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qv::test::WriteWholeFile(folder / "notes.txt", "notes"));
        ASSERT_TRUE(qv::test::WriteWholeFile(folder / "old.txt", "kept"));
        ASSERT_TRUE(qv::test::WriteWholeFile(folder / "photo.png", "png"));
        fs::create_directories(folder / "archive");
        host.InitBackends();
        host.onPresent = [this] {
            if (scripted)
                script.AfterFrame(host);
        };
        qv::platform::SetModalWindow(&host);
    }
    void TearDown() override
    {
        qv::platform::SetModalWindow(nullptr);
        host.ShutdownBackends();
    }

    ChooserRequest Request(ChooserMode mode, std::vector<std::string> extensions, std::string name = {})
    {
        ChooserRequest r;
        r.mode = mode;
        r.title = "Choose a file";
        r.filterLabel = "Text files";
        r.extensions = std::move(extensions);
        r.name = std::move(name);
        r.folder = folder.Path();
        return r;
    }

    // Runs a dialog from inside a frame of the caller's context, in the
    // middle of a window, as a button's handler would.
    void InsideAFrame(const std::function<void()>& dialog)
    {
        host.BeginFrame();
        ImGui::NewFrame();
        ImGui::Begin("Caller");
        ImGui::Button("Export...");
        ImGuiContext* outer = ImGui::GetCurrentContext();
        scripted = true;
        dialog();
        scripted = false;
        EXPECT_EQ(ImGui::GetCurrentContext(), outer);
        EXPECT_STREQ(ImGui::GetCurrentWindow()->Name, "Caller"); // its frame goes on as it was
        ImGui::End();
        ImGui::Render();
        const float clear[4] = {0, 0, 0, 1};
        host.Present(clear);
    }
    std::string Choose(const ChooserRequest& request)
    {
        std::string chosen;
        InsideAFrame([&] { chosen = qv::platform::RunOwnFileChooser(request); });
        return chosen;
    }

    qv::test::TempFolder folder{"qv_own_chooser"};
    qv::test::UiContext ui;
    qv::HeadlessHost host;
    InputScript script;
    bool scripted = false;
};

} // namespace

TEST_F(OwnChooser, SavingATypedNameAddsTheExtension)
{
    script.Retype("Year 5 notes");
    script.Press(ImGuiKey_Enter);
    std::string chosen = Choose(Request(ChooserMode::Save, {"txt"}, "Suggested"));
    EXPECT_EQ(chosen, qv::Utf8FromPath(folder / "Year 5 notes.txt"));
}

TEST_F(OwnChooser, SavingOverAFileAsksAndNoKeepsTheChooserOpen)
{
    bool asked = false, stillAsking = true;
    script.Press(ImGuiKey_Enter); // the suggested name: old, so old.txt
    script.Check([&] { asked = ShownWindow("###qv_chooser_question") != nullptr; });
    script.Press(ImGuiKey_N);
    script.Check([&] { stillAsking = ShownWindow("###qv_chooser_question") != nullptr; });
    script.Retype("new");
    script.Press(ImGuiKey_Enter);
    std::string chosen = Choose(Request(ChooserMode::Save, {"txt"}, "old"));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(stillAsking);
    EXPECT_EQ(chosen, qv::Utf8FromPath(folder / "new.txt"));
}

TEST_F(OwnChooser, SavingOverAFileWithYesChoosesIt)
{
    script.Press(ImGuiKey_Enter);
    script.Press(ImGuiKey_Y);
    std::string chosen = Choose(Request(ChooserMode::Save, {"txt"}, "old"));
    EXPECT_EQ(chosen, qv::Utf8FromPath(folder / "old.txt"));
    EXPECT_EQ(qv::test::FileText(folder / "old.txt"), "kept");
}

TEST_F(OwnChooser, OpeningByDoubleClickingAFile)
{
    // The list: archive/, notes.txt, old.txt (photo.png is filtered out).
    script.DoubleClick([] { return RowCentre(1); });
    std::string chosen = Choose(Request(ChooserMode::Open, {"txt"}));
    EXPECT_EQ(chosen, qv::Utf8FromPath(folder / "notes.txt"));
}

TEST_F(OwnChooser, OpeningIntoAFolderByDoubleClickThenByTypedName)
{
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "archive" / "2019.txt", "old year"));
    script.DoubleClick([] { return RowCentre(0); });
    script.Type("2019.txt");
    script.Press(ImGuiKey_Enter);
    std::string chosen = Choose(Request(ChooserMode::Open, {"txt"}));
    EXPECT_EQ(chosen, qv::Utf8FromPath(folder / "archive" / "2019.txt"));
}

TEST_F(OwnChooser, EscapeCancels)
{
    script.Type("notes.txt");
    script.Press(ImGuiKey_Escape);
    EXPECT_EQ(Choose(Request(ChooserMode::Open, {"txt"})), "");
}

TEST_F(OwnChooser, ChoosingTheFolderShown)
{
    script.Press(ImGuiKey_Enter);
    EXPECT_EQ(Choose(Request(ChooserMode::Folder, {})), qv::Utf8FromPath(folder.Path()));
}

TEST_F(OwnChooser, ClosingTheWindowCancelsAndTheCloseIsPassedOn)
{
    script.Then([this](ImGuiIO&) { host.Queue(qv::HeadlessHost::Event::Close); });
    EXPECT_EQ(Choose(Request(ChooserMode::Open, {"txt"})), "");
    EXPECT_TRUE(host.DrainEvents().quit);
}

TEST_F(OwnChooser, TheQuestionAloneTakesYesAndNo)
{
    const std::string question = "old.txt already exists.\nDo you want to replace it?";
    bool shown = false;
    script.Check([&] { shown = ShownWindow("###qv_chooser_question") != nullptr; });
    script.Press(ImGuiKey_Y);
    InsideAFrame([&] { EXPECT_TRUE(qv::platform::AskToReplace(question)); });
    EXPECT_TRUE(shown);
    script.Press(ImGuiKey_N);
    InsideAFrame([&] { EXPECT_FALSE(qv::platform::AskToReplace(question)); });
}

TEST(OwnChooserWithoutWindow, ChoosesNothing)
{
    qv::platform::SetModalWindow(nullptr);
    ChooserRequest r;
    r.mode = ChooserMode::Open;
    EXPECT_EQ(qv::platform::RunOwnFileChooser(r), "");
    EXPECT_FALSE(qv::platform::AskToReplace("old.txt already exists.\nDo you want to replace it?"));
}
