// Find and replace: the searches that place cursors, and the panel's own
// rules (what fills the find field, what Replace does without a match).
#include <gtest/gtest.h>

#include "tests/texteditor/editor_frame.h"
#include "tests/texteditor/editor_ui.h"

using qv::TextEditor;
using qv::test::EditorUi;
using DocPos = TextEditor::DocPos;
using Sel = std::pair<DocPos, DocPos>;

namespace {

TextEditor Editor(std::string_view text) { return qv::test::LuaEditor(text); }
Sel Selection(const TextEditor& e, size_t i = 0) { return qv::test::Ends(e, i); }

} // namespace

TEST(EditorFind, OpeningThePanelTakesTheSelectionOrTheWordAtTheCaret)
{
    TextEditor e = Editor("alpha beta\ngamma");
    e.findText = "old";
    e.cursors.reset({0, 6}, {0, 10});
    e.openFindReplace();
    EXPECT_EQ(e.findText, "beta");
    EXPECT_TRUE(e.findPanelOpen);
    EXPECT_TRUE(e.findFieldFocusRequest);
    // The caret end {1, 2} lies inside gamma, so falling back to the word at the caret would give
    // "gamma" here.
    e.cursors.reset({0, 6}, {1, 2}); // over two lines: kept
    e.openFindReplace();
    EXPECT_EQ(e.findText, "beta");
    e.setCursor({1, 5}); // at the end of a word
    e.openFindReplace();
    EXPECT_EQ(e.findText, "gamma");
    e.setCursor({0, 5}); // before a blank inside the line: no word
    e.findText = "kept";
    e.openFindReplace();
    EXPECT_EQ(e.findText, "kept");
}

TEST(EditorFind, FindNextAndFindAll)
{
    TextEditor e = Editor("end END foo end");
    e.setCursor({0, 1});
    e.findNext("end", false, false);
    EXPECT_EQ(Selection(e), (Sel{{0, 4}, {0, 7}})); // case folded
    e.findNext("end", true, false);
    EXPECT_EQ(Selection(e), (Sel{{0, 12}, {0, 15}}));
    e.findNext("oo", false, true); // whole word: not inside foo
    EXPECT_EQ(Selection(e), (Sel{{0, 15}, {0, 15}})); // the end of what was selected

    // Drops any request the searches above left, so that the check after findAll tells what
    // findAll itself did.
    e.makeVisibleRequest.reset();
    e.findAll("end", false, false);
    ASSERT_EQ(e.cursors.cursors.size(), 3u);
    EXPECT_EQ(Selection(e, 2), (Sel{{0, 12}, {0, 15}}));
    EXPECT_EQ(e.cursors.currentIndex, 2u);
    EXPECT_FALSE(e.makeVisibleRequest); // the view stays
    // The three cursors of the search before must not outlive a search without a match.
    e.findAll("zzz", false, false);
    EXPECT_EQ(e.cursors.cursors.size(), 1u);

    e.setText("a\nb a");
    // The text does hold these characters, from {0, 0} to {1, 1} with a blank after them, so only
    // the whole-word rule keeps them from matching.
    e.findAll("a\nb", false, true); // a whole word never spans lines
    EXPECT_EQ(e.cursors.cursors.size(), 1u);
    EXPECT_FALSE(e.cursors.anySelection());
}

TEST(EditorFind, ReplacingTheSelectionShiftsTheOtherCursors)
{
    TextEditor e = Editor("ab ab ab");
    e.cursors.reset({0, 0}, {0, 2});
    e.selectAllOccurrences(false);
    ASSERT_EQ(e.cursors.cursors.size(), 3u);
    // The current cursor is recorded twice, in its own flag and in currentIndex, and both have to
    // agree. Moving it from the last match to the first puts two cursors behind the replacement on
    // the same line.
    e.cursors.cursors[2].current = false;
    e.cursors.cursors[0].current = true;
    e.cursors.currentIndex = 0;
    e.replaceSelection("xyz");
    EXPECT_EQ(e.getText(), "xyz ab ab\n");
    // "xyz" is one glyph longer than "ab", so the matches at columns 3 to 5 and 6 to 8 each move
    // right by one.
    EXPECT_EQ(Selection(e, 1), (Sel{{0, 4}, {0, 6}}));
    EXPECT_EQ(Selection(e, 2), (Sel{{0, 7}, {0, 9}}));
}

// The panel's buttons, pressed with the mouse; the replace row is the second.
class FindPanel : public testing::Test {
protected:
    // Sets the find text directly, so neither a selection nor a word at the caret fills it. The
    // last frame draws the panel, which Press needs because FindChild finds active windows only.
    void Open(std::string_view text, const char* find, const char* replace)
    {
        ui.editor.setText(text);
        ui.Focus();
        ui.editor.findText = find;
        ui.editor.replaceText = replace;
        ui.editor.findPanelOpen = true;
        ui.Frame();
    }
    // Returns false when the panel or the label isn't found, so callers assert the result.
    // HoverItem leaves the mouse on the button, and the press and release land there. Rows are
    // rowHeight + 4 apart: with a font size of 13 and a vertical frame padding of 3 that is 19 + 4
    // = 23 pixels.
    bool Press(const char* label, int row)
    {
        ImGuiWindow* panel = EditorUi::FindChild("find-replace");
        if (!panel)
            return false;
        const ImGuiStyle& style = ImGui::GetStyle();
        const float rowHeight = 2 * style.FramePadding.y + ImGui::GetFontSize();
        const float y = panel->Pos.y + style.WindowPadding.y + rowHeight / 2 + float(row) * (rowHeight + 4);
        if (!ui.HoverItem(panel, label, y))
            return false;
        ui.Button(0, true);
        ui.Button(0, false);
        return true;
    }
    EditorUi ui;
};

TEST_F(FindPanel, ReplaceFindsAMatchFirstAndSelectsTheNext)
{
    Open("one two one two", "two", "2");
    ui.editor.setCursor({0, 0});
    ASSERT_TRUE(Press("Replace", 1));
    EXPECT_EQ(ui.Text(), "one 2 one two\n");
    // The second "two" began at column 12 and moves to 10, since "2" is two glyphs shorter than
    // the match it replaced.
    EXPECT_EQ(ui.Selection(), (Sel{{0, 10}, {0, 13}}));
}

TEST_F(FindPanel, ReplaceAndReplaceAllChangeNothingWithoutAMatch)
{
    Open("one two", "three", "3");
    ui.editor.setCursor({0, 3});
    ASSERT_TRUE(Press("Replace", 1));
    EXPECT_EQ(ui.Text(), "one two\n");
    ASSERT_TRUE(Press("Replace All", 1));
    EXPECT_EQ(ui.Text(), "one two\n");
    // An unchanged text alone would not show an edit that put back what was there; the empty undo
    // list does.
    EXPECT_EQ(ui.editor.transactions.entries.size(), 0u);
}

TEST_F(FindPanel, FindAllPutsACursorOnEveryMatchAndTheToggleSearchesAgain)
{
    Open("Ab ab AB", "ab", "");
    ASSERT_TRUE(Press("Find All", 0));
    EXPECT_EQ(ui.editor.cursors.cursors.size(), 3u);
    ASSERT_TRUE(Press("Aa", 0)); // case now counts: the next match is the one in lower case
    EXPECT_TRUE(ui.editor.findCaseSensitive);
    EXPECT_EQ(ui.editor.cursors.cursors.size(), 1u);
    // Find All left its last match, columns 6 to 8, as the current one, yet the new search ends on
    // a match before it.
    EXPECT_EQ(ui.Selection(), (Sel{{0, 3}, {0, 5}}));
}

TEST_F(FindPanel, AReadOnlyEditorHasNoReplaceRow)
{
    ui.editor.readOnly = true;
    Open("text", "t", "");
    ImGuiWindow* panel = EditorUi::FindChild("find-replace");
    ASSERT_NE(panel, nullptr);
    const ImGuiStyle& style = ImGui::GetStyle();
    // One row's height plus the padding and border at both edges; a second row would make the
    // panel taller.
    EXPECT_FLOAT_EQ(panel->Size.y, 2 * style.FramePadding.y + ImGui::GetFontSize() + 2 * style.WindowPadding.y +
                                       2 * style.ChildBorderSize);
    EXPECT_FALSE(Press("Replace", 1));
}
