// The controls map on a windowless ImGui context: what ImGui's own Begin
// and widgets report through the item hooks, named as tutorials name them.
#include "core/controls_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "core/widgets.h"
#include "imgui_internal.h"
#include "tests/support/ui_context.h"

namespace {

namespace t = qv::tutorial;

class ControlsMap : public ::testing::Test {
protected:
    void SetUp() override { t::StartControlsMap(); }
    void TearDown() override { t::StopControlsMap(); }

    // One frame drawn, then committed as the player does before the next.
    void Frame(const std::function<void()>& draw)
    {
        ImGui::NewFrame();
        draw();
        ImGui::Render();
        t::CommitControls();
    }

    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const t::Control& c : t::Controls())
            names.insert(c.name);
        return names;
    }

    qv::test::UiContext ui{ImVec2(1200, 900)};
};

void DrawWindows()
{
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("Pupils");
    ImGui::Button("Edit##one");
    ImGui::Button("Edit##two");
    ImGui::TextUnformatted("plain text has no id");
    t::NameNextControl("next");
    ImGui::InvisibleButton("##i", ImVec2(24, 22));
    t::RecordArea("section:English", ImVec2(212, 96), ImVec2(236, 118));
    ImGui::BeginTooltip();
    ImGui::Button("inside a tooltip");
    ImGui::EndTooltip();
    ImGui::OpenPopupEx(ImHashStr("##ComboPopup", 0, ImGui::GetID("##class")));
    t::NameNextControl("class"); // ImGui gives a combo box no label of its own
    if (ImGui::BeginCombo("##class", "Year 4 Oak")) {
        ImGui::Selectable("Year 4 Oak");
        ImGui::EndCombo();
    }
    ImGui::OpenPopup("context");
    if (ImGui::BeginPopup("context")) {
        ImGui::MenuItem("Copy");
        ImGui::EndPopup();
    }
    ImGui::End();

    ImGui::SetNextWindowPos(ImVec2(450, 10));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("GroupWriter");
    ImGui::BeginChild("gwpupils", ImVec2(100, 100));
    ImGui::Button("Girls");
    ImGui::EndChild();
    ImGui::BeginChild("##", ImVec2(100, 100));
    ImGui::EndChild();
    ImGui::Button("next");
    ImGui::End();

    bool open = true;
    ImGui::SetNextWindowPos(ImVec2(10, 400));
    ImGui::SetNextWindowSize(ImVec2(300, 200));
    ImGui::Begin("Pictures###adm_pictures", &open);
    ImGui::End();
}

TEST_F(ControlsMap, NamesWindowsWidgetsAndAreasAsTutorialsDo)
{
    Frame(DrawWindows);
    std::set<std::string> names = Names();
    for (const char* want : {"Pupils/window", "Pupils/Edit", "Pupils/Edit#2", "Pupils/next", "Pupils/section:English",
             "list/Year 4 Oak", "menu/Copy", "GroupWriter/window", "GroupWriter/gwpupils", "GroupWriter/Girls",
             "GroupWriter/area", "adm_pictures/window", "adm_pictures/close", "Pupils/class"})
        EXPECT_EQ(names.count(want), 1u) << want;
    for (const t::Control& c : t::Controls()) {
        EXPECT_EQ(c.name.find("tooltip"), std::string::npos) << c.name; // nothing in a tooltip
        EXPECT_EQ(c.name.find("plain"), std::string::npos) << c.name;
    }
    auto edit = t::FindControl("Pupils/Edit");
    auto edit2 = t::FindControl("Pupils/Edit#2");
    ASSERT_TRUE(edit && edit2);
    EXPECT_LT(edit->minY, edit2->minY); // numbered in the order they were laid out

    // Each frame starts the numbering again.
    Frame(DrawWindows);
    EXPECT_EQ(Names().count("Pupils/Edit#3"), 0u);
}

TEST_F(ControlsMap, LooksUpExactlyThenWithoutCaseThenByAUniqueEnding)
{
    Frame(DrawWindows);
    Frame(DrawWindows); // "window:" look-ups ask for windows drawn in the frame before
    auto area = t::FindControl("section:English");
    ASSERT_TRUE(area);
    EXPECT_EQ(area->name, "Pupils/section:English");
    EXPECT_EQ(t::FindControl("pupils/EDIT")->name, "Pupils/Edit");
    EXPECT_FALSE(t::FindControl("next")); // Pupils/next and GroupWriter/next both end so
    EXPECT_TRUE(t::FindControl("Girls"));

    auto pictures = t::FindControl("window:ADM_Pictures");
    auto pupils = t::FindControl("window:pupils");
    ASSERT_TRUE(pictures && pupils);
    // Each answer is its own copy: a later look-up doesn't change an earlier one.
    EXPECT_EQ(pictures->name, "window:ADM_Pictures");
    EXPECT_FLOAT_EQ(pictures->minY, 400);
    EXPECT_FLOAT_EQ(pupils->minY, 10);
    EXPECT_FALSE(t::FindControl("window:gwpupils")); // a child region is no window
    EXPECT_FALSE(t::FindControl("window:Nothing"));

    std::string text = t::ControlsText();
    EXPECT_NE(text.find("Pupils/section:English\t212,96 24x22\n"), std::string::npos) << text;
}

TEST_F(ControlsMap, SwitchedOffItNotesNothing)
{
    Frame(DrawWindows);
    t::StopControlsMap();
    EXPECT_TRUE(t::Controls().empty());
    EXPECT_FALSE(ImGui::GetCurrentContext()->TestEngineHookItems);
    t::NameNextControl("ignored");
    t::StartControlsMap();
    Frame([] {
        ImGui::Begin("Pupils");
        ImGui::Button("##x");
        ImGui::End();
    });
    EXPECT_EQ(Names().count("Pupils/ignored"), 0u);
    EXPECT_EQ(Names().count("Pupils/x"), 1u);
}

// Buttons whose words run past their frame, and combo boxes whose shown
// choice does, are cut; each is named once in what was seen since the map
// came on, also after its window has gone.
TEST_F(ControlsMap, CutButtonsAndCombosAreFoundAndRemembered)
{
    const char* const kinds[] = {"Every pupil in the class", "One"};
    int first = 0, second = 1;
    auto draw = [&](bool withForm) {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(600, 400));
        ImGui::Begin("Pupils");
        ImGui::Button("Open the folder", ImVec2(40, 0));
        ImGui::Button("Fits");
        ImGui::SetNextItemWidth(60);
        if (qv::ui::BeginCombo("##provider", "A provider with a long name"))
            ImGui::EndCombo();
        ImGui::SetNextItemWidth(300);
        if (qv::ui::BeginCombo("Provider##wide", "A provider with a long name"))
            ImGui::EndCombo();
        ImGui::SetNextItemWidth(60);
        qv::ui::Combo("##scope", &first, kinds, 2);
        ImGui::SetNextItemWidth(60);
        qv::ui::Combo("##scope2", &second, kinds, 2);
        ImGui::SetNextItemWidth(30);
        if (qv::ui::BeginCombo("##models", "", ImGuiComboFlags_NoPreview))
            ImGui::EndCombo();
        ImGui::End();
        if (withForm) {
            ImGui::Begin("Form");
            ImGui::Button("A long label", ImVec2(30, 0));
            ImGui::End();
        }
    };
    Frame([&] { draw(true); });
    const std::vector<std::string> cut = {"Pupils/Open the folder", "Pupils/provider", "Pupils/scope", "Form/A long label"};
    EXPECT_EQ(t::CutLabels(), cut);
    for (const char* named : {"Pupils/Provider", "Pupils/scope2", "Pupils/models", "Pupils/Fits"})
        EXPECT_EQ(Names().count(named), 1u) << named;

    Frame([&] { draw(false); });
    EXPECT_EQ(t::CutLabels(), (std::vector<std::string>{"Pupils/Open the folder", "Pupils/provider", "Pupils/scope"}));
    EXPECT_EQ(t::CutLabelsSeen(),
        (std::vector<std::string>{"Form/A long label", "Pupils/Open the folder", "Pupils/provider", "Pupils/scope"}));
    t::StopControlsMap();
    t::StartControlsMap();
    EXPECT_TRUE(t::CutLabelsSeen().empty());
}

TEST(ControlsMapLabels, CleanAsTheRulesSay)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"Save###save", "save"}, {"Name##2", "Name"}, {"##filter", "filter"}, {"  Plain  ", "Plain"},
        {"####x", "#x"}, {"#", "#"}};
    for (const Case& c : cases)
        EXPECT_EQ(t::CleanLabel(c.in), c.out) << c.in;
    EXPECT_EQ(t::CleanLabel(nullptr), "");
}

} // namespace

namespace {

// A fixed window 300 wide at x 10: what fits, and what its right edge cuts.
void DrawNarrowWindow(ImGuiWindowFlags flags = 0)
{
    static int mode = 0;
    static bool ticked = false;
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(300, 300));
    ImGui::Begin("Writer", nullptr, flags);
    ImGui::RadioButton("Add", &mode, 0);
    ImGui::SameLine();
    ImGui::RadioButton("Add to the end of each pupil's text", &mode, 0);
    ImGui::SameLine();
    ImGui::RadioButton("Replace", &mode, 1); // wholly past the edge
    ImGui::Checkbox("Every pupil in the class, boys and girls alike", &ticked);
    ImGui::Checkbox("Short", &ticked);
    ImGui::Selectable("A row that fits");
    ImGui::Selectable("A row of words far too many for the narrow window it lies in");
    ImGui::Selectable("A row given less room than its words", false, 0, ImVec2(60, 0));
    ImGui::Button("A button wider than the window itself, so cut by its edge");
    ImGui::End();
}

} // namespace

// Radio buttons, check boxes, rows and buttons that the window's right edge
// cuts, and rows given less room than their words; one wholly past the edge
// is named for its window. Past an edge counts once it was so two frames in
// a row after the window appeared, as a window sizing itself to its
// contents is a frame late.
TEST_F(ControlsMap, ControlsCutByTheWindowsEdgeAndRowsTooNarrowAreFound)
{
    for (int i = 0; i < 2; i++) {
        Frame([] { DrawNarrowWindow(); });
        EXPECT_EQ(t::CutLabels(), std::vector<std::string>{"Writer/A row given less room than its words"});
    }
    Frame([] { DrawNarrowWindow(); });
    const std::vector<std::string> cut = {"Writer/Add to the end of each pupil's text",
        "Writer/Every pupil in the class, boys and girls alike",
        "Writer/A row of words far too many for the narrow window it lies in",
        "Writer/A row given less room than its words",
        "Writer/A button wider than the window itself, so cut by its edge",
        "Writer/a control past the window's edge"};
    EXPECT_EQ(t::CutLabels(), cut);
    for (const char* whole : {"Writer/Add", "Writer/Short", "Writer/A row that fits"})
        EXPECT_EQ(Names().count(whole), 1u) << whole;
    std::vector<std::string> sorted = cut;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(t::CutLabelsSeen(), sorted);
}

// A window that scrolls sideways reaches everything; nor does a window
// finding its size, or one that shows everything, cut anything.
TEST_F(ControlsMap, NothingIsCutInAWindowThatScrollsSidewaysOrFitsItsContents)
{
    for (int i = 0; i < 3; i++)
        Frame([] { DrawNarrowWindow(ImGuiWindowFlags_HorizontalScrollbar); });
    EXPECT_EQ(t::CutLabels(), std::vector<std::string>{"Writer/A row given less room than its words"});

    auto fitted = [] {
        ImGui::Begin("Fitted", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        static int mode = 0;
        ImGui::RadioButton("Add to the end of the text", &mode, 0);
        ImGui::SameLine();
        ImGui::RadioButton("Replace each chosen pupil's text", &mode, 1);
        ImGui::Selectable("A row of words that the window widens for");
        ImGui::End();
    };
    // Rows as tall as a button across a list with no padding reach past its
    // edge by what ImGui adds to a row, their words well inside it.
    auto list = [] {
        ImGui::SetNextWindowPos(ImVec2(400, 10));
        ImGui::SetNextWindowSize(ImVec2(300, 300));
        ImGui::Begin("Palette");
        ImGui::BeginChild("##list", ImVec2(0, 200));
        for (const char* row : {"Add pupil", "Mark section finished"})
            ImGui::Selectable(row, false, 0, ImVec2(0, ImGui::GetFrameHeight()));
        ImGui::EndChild();
        ImGui::End();
    };
    for (int i = 0; i < 4; i++)
        Frame([&] {
            fitted();
            list();
        });
    for (const std::string& name : t::CutLabelsSeen())
        EXPECT_TRUE(name.rfind("Fitted/", 0) != 0 && name.rfind("Palette/", 0) != 0) << name;
    EXPECT_EQ(Names().count("Palette/Mark section finished"), 1u);
}
