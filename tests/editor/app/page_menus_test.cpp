// The report page's menus as a teacher uses them: a right click on the
// laid-out page opens them, and their items are chosen through the user
// interface on the windowless host.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/styled_runs.h"
#include "layout/parts.h"
#include "tests/editor/app/page_fixture.h"
#include "tests/support/popup_clicks.h"
#include "tests/support/ui_input.h"

namespace qv {
namespace {

class PageMenus : public test::PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        menus = true;
        static std::string clipboard; // the test's own, not the system's
        clipboard.clear();
        ImGui::GetPlatformIO().Platform_GetClipboardTextFn = [](ImGuiContext*) { return clipboard.c_str(); };
        ImGui::GetPlatformIO().Platform_SetClipboardTextFn = [](ImGuiContext*, const char* t) { clipboard = t; };
    }
    // The popup opened under that name from the page's window.
    static std::string Popup(const char* name) { return test::PopupWindowName(test::ItemId("Page", {name})); }
    // Chooses an item of a window drawn in the last frame.
    void Choose(const std::string& window, const std::string& label)
    {
        ASSERT_TRUE(test::WindowShown(window)) << window;
        test::PressItem(test::ItemId(window, {std::string_view(label)}));
        Frames(3);
    }
    // Opens a submenu of the edit menu and chooses an item in it.
    void ChooseIn(const std::string& window, const std::string& submenu, int depth, const std::string& label)
    {
        Choose(window, submenu);
        Choose("###Menu_0" + std::to_string(depth), label);
    }
    void RightClick(ImVec2 at) { Click(at, false, 1); }
};

TEST_F(PageMenus, AGradeTypedFromTheMenuGoesOnEverySectionOfTheSubjectAndOneUndoTakesItBack)
{
    app.view.style.grades.assign(3, {});
    app.view.style.grades[0] = {true, "Effort", "1,2,3"};
    app.view.style.grades[2] = {true, "Letter", "$"};
    // Two sections of one subject.
    std::vector<ReportSection>& boxes = app.view.layout.sections;
    int other = -1;
    for (int i = 0; i < int(boxes.size()) && other < 0; i++)
        if (i != section)
            other = i;
    ASSERT_GE(other, 0);
    boxes[size_t(section)].subject = boxes[size_t(other)].subject = 77;
    At(0, section).grade = "1,";
    At(0, other).grade = "1,";
    Text() = "Works hard.";
    Frame();
    RightClick(PointOf(2));
    ASSERT_TRUE(test::WindowShown(Popup("EditMenu")));
    ChooseIn(Popup("EditMenu"), "Grades", 0, "Letter...");
    EXPECT_TRUE(app.gradePrompt.open || test::PopupShows("Grade"));
    Frames(2);
    ASSERT_TRUE(test::PopupShows("Grade"));
    Type("B,");       // a comma would end the field: it is dropped
    test::QueueChord(ImGuiKey_Enter);
    Frames(4);
    const std::string expected = "1,,B," + std::string(46, ',');
    EXPECT_EQ(At(0, section).grade, expected);
    EXPECT_EQ(At(0, other).grade, expected) << "the subject's other section shows it too";
    EXPECT_EQ(std::count(expected.begin(), expected.end(), ','), 49);
    EXPECT_EQ(LastStep(), "Grade");

    // A grade is no section's own step: Ctrl+Z takes it back once the
    // section is left.
    Press(ImGuiKey_Escape);
    ASSERT_TRUE(app.RunCommand("edit.undo", {}).ok);
    EXPECT_EQ(At(0, section).grade, "1,");
    EXPECT_EQ(At(0, other).grade, "1,");

    // A list scale's choice stores its index; "- - -" empties it.
    Frames(30);
    RightClick(PointOf(2));
    Choose(Popup("EditMenu"), "Grades");
    ChooseIn("###Menu_00", "Effort##g0", 1, "2##o1");
    EXPECT_EQ(At(0, section).grade.substr(0, 2), "1,");
    Frames(30);
    RightClick(PointOf(2));
    Choose(Popup("EditMenu"), "Grades");
    ChooseIn("###Menu_00", "Effort##g0", 1, "- - -");
    EXPECT_EQ(At(0, section).grade.substr(0, 2), ",,");
}

TEST_F(PageMenus, ThePronounMenuForcesTheNameAsOneStep)
{
    Text() = "[he/she] works hard.";
    Frame();
    const ImVec2 onCode = PointOf(0);
    RightClick(ImVec2(onCode.x + 3, onCode.y));
    ASSERT_TRUE(test::WindowShown(Popup("PronounMenu")));
    const std::string name =
        markup::PlainText("[*he/she]", app.MakeMarkupContext(0, section)); // the pupil's name as it prints
    ASSERT_FALSE(name.empty());
    Choose(Popup("PronounMenu"), "Force '" + name + "'");
    EXPECT_EQ(Text(), "[*he/she] works hard.");
    EXPECT_EQ(LastStep(), "Pronoun: force name");
    EXPECT_EQ(Caret(), std::string("[*he/she]").size());
    EXPECT_FALSE(test::WindowShown(Popup("PronounMenu")));
}

TEST_F(PageMenus, ClearFormattingLeavesCapitalCodesAndTheSelection)
{
    Text() = "[b]Bold[/b] and [red]red[/red] [B]Caps[/B]";
    Frame();
    ClickInSection();
    Press(ImGuiMod_Ctrl | ImGuiKey_A);
    editor::ClearFormatting(app);
    EXPECT_EQ(Text(), "Bold and red [B]Caps[/B]");
    EXPECT_EQ(editor::SelectedText(app), Text());
}

TEST_F(PageMenus, EachLineOfTheSelectionBecomesAFavourite)
{
    Text() = "Works hard.\n   \nReads well.";
    Frame();
    ClickInSection();
    Press(ImGuiMod_Ctrl | ImGuiKey_A);
    RightClick(PointOf(3));
    ASSERT_EQ(editor::SelectedText(app), Text());
    const std::string before = app.favouritesText;
    ChooseIn(Popup("EditMenu"), "Add to favourites", 0, "General");
    ASSERT_NE(app.favouritesText, before);
    // Two statements: one line each, the blank line none.
    size_t statements = 0;
    for (size_t at = 0; (at = app.favouritesText.find("S\t", at)) != std::string::npos; at++)
        statements += at == 0 || app.favouritesText[at - 1] == '\r';
    EXPECT_EQ(statements, 2u) << app.favouritesText;
    EXPECT_NE(app.favouritesText.find("Works hard."), std::string::npos);
    EXPECT_NE(app.favouritesText.find("Reads well."), std::string::npos);
}

TEST_F(PageMenus, PasteAsItIsKeepsTheWordsAndMendsTheText)
{
    ClickInSection();
    ImGui::SetClipboardText("a\r\nb \xFF he");
    RightClick(PointOf(0));
    ChooseIn(Popup("EditMenu"), "Paste special", 0, "Paste from Word (as it is)");
    EXPECT_EQ(Text(), "a\nb \xEF\xBF\xBD he") << "no CR, valid UTF-8, the pronoun left as a word";
    Frames(30);
    RightClick(PointOf(0));
    ChooseIn(Popup("EditMenu"), "Paste special", 0, "Raw, centred");
    EXPECT_EQ(Text(), "[raw,c]a\nb \xEF\xBF\xBD he[/raw]a\nb \xEF\xBF\xBD he");
}

TEST_F(PageMenus, ALockedSectionStillOpensTheMenuWithItsChangesOff)
{
    Text() = "Kept.";
    app.view.past = true;
    Frame();
    RightClick(PointOf(2));
    ASSERT_TRUE(test::WindowShown(Popup("EditMenu"))) << "the menu opens on a locked section";
    EXPECT_FALSE(app.pageEditor.writing);
    test::PressItem(test::ItemId(Popup("EditMenu"), {"Insert"}));
    Frames(3);
    EXPECT_FALSE(test::WindowShown("###Menu_00")) << "its changes are disabled";
    EXPECT_EQ(Text(), "Kept.");
}

TEST_F(PageMenus, ResetPutsTheLayoutsTextBackAsOneStep)
{
    Text() = "Something else.";
    Frame();
    RightClick(PointOf(2));
    ChooseIn(Popup("EditMenu"), "Restore", 0, "Reset to the layout's text");
    ASSERT_TRUE(test::PopupShows("Reset the section?"));
    EXPECT_TRUE(test::ClickPopupButton("Reset the section?", 0, {120, 120}, [this] { Frame(); }));
    // The section's part has no starting text in the demonstration layout.
    int count = 0;
    std::string layoutText;
    for (const page::Part& part : app.view.layout.parts)
        if (part.kind == page::kReport || part.kind == page::kGrid)
            if (count++ == section)
                layoutText = part.text;
    EXPECT_EQ(Text(), layoutText);
    EXPECT_EQ(LastStep(), "Reset to the layout's text");
    EXPECT_EQ(app.statusText, "Reset to the layout's text: Ctrl+Z puts it back as it was.");
    ASSERT_TRUE(app.RunCommand("edit.undo", {}).ok);
    EXPECT_EQ(Text(), "Something else.");
}

} // namespace
} // namespace qv
