// The widget driven as a user drives it: keys, typed characters and the
// mouse, frame by frame on a context with no window.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/texteditor/editor_ui.h"

using qv::TextEditor;
using qv::test::EditorUi;
using DocPos = TextEditor::DocPos;
using Sel = std::pair<DocPos, DocPos>;

TEST(EditorKeys, EnterBetweenBracesIndentsAndPutsTheCloserOnItsOwnLine)
{
    EditorUi ui("    if x {}\n");
    ui.Focus();
    ui.editor.setCursor({0, 10});
    ui.Key(ImGuiKey_Enter);
    EXPECT_EQ(ui.Text(), "    if x {\n    \t\n    }\n");
    EXPECT_EQ(ui.Selection(), (Sel{{1, 5}, {1, 5}}));
    EXPECT_TRUE(ui.changed);

    // After "(" only the indentation is copied; blanks after the caret go.
    ui.editor.setText("  f(   x");
    ui.Frame();
    ui.editor.setCursor({0, 4});
    ui.Key(ImGuiKey_Enter);
    EXPECT_EQ(ui.Text(), "  f(\n  x\n");

    // One Ctrl+Z takes the whole line break back.
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_Z);
    EXPECT_EQ(ui.Text(), "  f(   x\n");
}

TEST(EditorKeys, CtrlDTwiceAddsTheNextTwoOccurrences)
{
    EditorUi ui("x + x + x");
    ui.Focus();
    ui.editor.setCursor({0, 0});
    ui.Key(ImGuiMod_Shift | ImGuiKey_RightArrow);
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_D);
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_D);
    const TextEditor::Cursors& cursors = ui.editor.cursors;
    ASSERT_EQ(cursors.cursors.size(), 3u);
    EXPECT_EQ(ui.Selection(1), (Sel{{0, 4}, {0, 5}}));
    EXPECT_EQ(ui.Selection(2), (Sel{{0, 8}, {0, 9}}));
    EXPECT_EQ(cursors.currentIndex, 2u);
    EXPECT_TRUE(cursors.cursors[2].current);
    EXPECT_EQ(cursors.mainIndex, 0u);

    // Typing replaces all three; Escape leaves the main cursor alone.
    ui.Type("y");
    EXPECT_EQ(ui.Text(), "y + y + y\n");
    ui.Key(ImGuiKey_Escape);
    EXPECT_EQ(ui.editor.cursors.cursors.size(), 1u);
    EXPECT_EQ(ui.Selection(), (Sel{{0, 1}, {0, 1}}));

    // Ctrl+D with nothing selected does nothing; Ctrl+Shift+D takes all at once.
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_D);
    EXPECT_EQ(ui.editor.cursors.cursors.size(), 1u);
    ui.Key(ImGuiMod_Shift | ImGuiKey_LeftArrow);
    ui.Key(ImGuiMod_Ctrl | ImGuiMod_Shift | ImGuiKey_D);
    EXPECT_EQ(ui.editor.cursors.cursors.size(), 3u);
}

TEST(EditorKeys, AReadOnlyEditorSwallowsEditsButMovesAndCopies)
{
    EditorUi ui("abc\ndef");
    ui.editor.readOnly = true;
    ui.Focus();
    ui.clipboard = "pasted";
    ui.editor.setCursor({0, 1});
    ui.Type("xyz");
    for (ImGuiKeyChord k : {ImGuiKey(ImGuiKey_Enter), ImGuiKey_Tab, ImGuiKey_Backspace, ImGuiKey_Delete})
        ui.Key(k);
    for (ImGuiKey k : {ImGuiKey_V, ImGuiKey_X, ImGuiKey_Delete, ImGuiKey_Z})
        ui.Key(ImGuiMod_Ctrl | k);
    EXPECT_EQ(ui.Text(), "abc\ndef\n");
    EXPECT_FALSE(ui.changed);
    EXPECT_TRUE(ui.editor.document.lines[0].glyphs.size() == 3);

    ui.Key(ImGuiKey_RightArrow);
    ui.Key(ImGuiMod_Shift | ImGuiKey_DownArrow);
    EXPECT_EQ(ui.Selection(), (Sel{{0, 2}, {1, 2}}));
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_C);
    EXPECT_EQ(ui.clipboard, "c\nde");
    ui.Key(ImGuiKey_Insert);
    EXPECT_TRUE(ui.editor.overwrite);
}

TEST(EditorKeys, CharactersWithCtrlTypeNothingButAltGrCharactersGoIn)
{
    EditorUi ui("");
    ui.Focus();
    ImGuiIO& io = ImGui::GetIO();
    io.AddKeyEvent(ImGuiMod_Ctrl, true);
    ui.Frame();
    ui.Type("a");
    io.AddKeyEvent(ImGuiMod_Alt, true);
    ui.Frame();
    ui.Type("\xE2\x82\xAC"); // € as AltGr gives it
    io.AddKeyEvent(ImGuiMod_Alt, false);
    io.AddKeyEvent(ImGuiMod_Ctrl, false);
    ui.Frame();
    EXPECT_EQ(ui.Text(), "\xE2\x82\xAC\n");
    EXPECT_TRUE(io.InputQueueCharacters.empty());
}

// Glyphs hold 16 bits: a character beyond them, typed, comes out as the
// same character pasted does, never cut to another one (😀 as U+F600).
TEST(EditorKeys, ACharacterBeyondTheBasicPlaneTypesAsItPastes)
{
    EditorUi pasted("");
    pasted.Focus();
    pasted.clipboard = "a\xF0\x9F\x98\x80" "b";
    pasted.Key(ImGuiMod_Ctrl | ImGuiKey_V);
    EditorUi typed("");
    typed.Focus();
    typed.Type("a\xF0\x9F\x98\x80" "b");
    EXPECT_EQ(typed.Text(), pasted.Text());
    EXPECT_EQ(typed.Text().find("\xEF\x98\x80"), std::string::npos); // U+F600
    EXPECT_EQ(typed.Text(), "a\xEF\xBF\xBD" "b\n");
}

TEST(EditorKeys, LineOperationsFromTheKeyboard)
{
    EditorUi ui("one\ntwo\nthree");
    ui.editor.setLanguage(&TextEditor::Language::Lua());
    ui.Focus();
    ui.editor.setCursor({1, 1});
    ui.Key(ImGuiMod_Alt | ImGuiKey_UpArrow);
    EXPECT_EQ(ui.Text(), "two\none\nthree\n");
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_Slash);
    EXPECT_EQ(ui.Text(), "-- two\none\nthree\n");
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_RightBracket);
    EXPECT_EQ(ui.Text(), "\t-- two\none\nthree\n");
    ui.Key(ImGuiMod_Shift | ImGuiKey_Tab);
    EXPECT_EQ(ui.Text(), "-- two\none\nthree\n");
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_Enter);
    ui.Type("new");
    EXPECT_EQ(ui.Text(), "-- two\nnew\none\nthree\n");
    ui.Key(ImGuiMod_Ctrl | ImGuiMod_Shift | ImGuiKey_K);
    EXPECT_EQ(ui.Text(), "-- two\none\nthree\n");
    ui.Key(ImGuiKey_Tab);
    EXPECT_EQ(ui.Text(), "-- two\n\tone\nthree\n");
}

TEST(EditorKeys, CutCopyAndPasteGoThroughTheClipboard)
{
    EditorUi ui("alpha\nbeta");
    ui.Focus();
    ui.editor.setCursor({0, 2});
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_Insert); // no selection: the line
    EXPECT_EQ(ui.clipboard, "alpha\n");
    ui.Key(ImGuiKey_DownArrow);
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_V);
    EXPECT_EQ(ui.Text(), "alpha\nbealpha\nta\n");
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_A);
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_X);
    EXPECT_EQ(ui.Text(), "");
    EXPECT_EQ(ui.clipboard, "alpha\nbealpha\nta");
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_Z);
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_Y);
    EXPECT_EQ(ui.Text(), "");
}

TEST(EditorFind, ReplaceAllFromThePanelIsUndoneByOneCtrlZ)
{
    EditorUi ui("local end = 1\nprint(end, END)\nend");
    ui.Focus();
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_F);
    ui.Frame(); // the find field takes the keyboard
    ASSERT_TRUE(ui.editor.findPanelOpen);
    ui.Type("end");
    // Typing searched from the start of the text: the first match is selected.
    EXPECT_EQ(ui.Selection(), (Sel{{0, 6}, {0, 9}}));
    ui.editor.replaceText = "finish";

    ImGuiWindow* panel = EditorUi::FindChild("find-replace");
    ASSERT_NE(panel, nullptr);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float secondRow = panel->Pos.y + style.WindowPadding.y + ImGui::GetFontSize() * 1.5f +
                            2 * style.FramePadding.y + 4;
    ASSERT_TRUE(ui.HoverItem(panel, "Replace All", secondRow));
    ui.Button(0, true);
    ui.Button(0, false);
    // "Aa" is off: END is replaced too.
    EXPECT_EQ(ui.Text(), "local finish = 1\nprint(finish, finish)\nfinish\n");
    EXPECT_EQ(ui.editor.cursors.cursors.size(), 4u);

    ui.Frames(2); // the keyboard goes back to the text
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_Z);
    EXPECT_EQ(ui.Text(), "local end = 1\nprint(end, END)\nend\n");
    // Escape closes the panel first, then leaves the main cursor alone.
    ui.Key(ImGuiKey_Escape);
    EXPECT_FALSE(ui.editor.findPanelOpen);
    ui.Frames(2);
    ui.Key(ImGuiKey_Escape);
    EXPECT_EQ(ui.editor.cursors.cursors.size(), 1u);
}

TEST(EditorFind, EscapeInTheFindFieldClosesThePanelAndEnterKeepsIt)
{
    EditorUi ui("abc abc");
    ui.Focus();
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_F);
    ui.Frame();
    ui.Type("bc");
    ui.Key(ImGuiKey_Enter);
    EXPECT_TRUE(ui.editor.findPanelOpen);
    ui.Frames(2);
    EXPECT_EQ(ui.Selection(), (Sel{{0, 1}, {0, 3}})); // still selected, and the text has the keyboard
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_G);
    EXPECT_EQ(ui.Selection(), (Sel{{0, 5}, {0, 7}}));

    ui.Key(ImGuiMod_Ctrl | ImGuiKey_F); // the selection fills the field
    ui.Frame();
    EXPECT_EQ(ui.editor.findText, "bc");
    ui.Key(ImGuiKey_Escape);
    EXPECT_FALSE(ui.editor.findPanelOpen);
}

namespace {

// Offers the known names that start with the term, without regard to case.
void Provider(TextEditor::AutoCompleteState& state)
{
    for (const char* name : {"pairs", "print", "printf", "require"}) {
        std::string n = name;
        if (n.size() >= state.searchTerm.size() &&
            std::equal(state.searchTerm.begin(), state.searchTerm.end(), n.begin(),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            state.suggestions.push_back(n);
    }
}

// Autocomplete with that provider and a delay, in a Lua editor with the keyboard.
void WithAutoComplete(EditorUi& ui, uint64_t delayMs)
{
    TextEditor::AutoCompleteConfig config;
    config.delayMs = delayMs;
    config.provider = Provider;
    ui.editor.setAutoCompleteConfig(&config);
    ui.editor.setLanguage(&TextEditor::Language::Lua());
    ui.Focus();
}

} // namespace

TEST(EditorAutocomplete, OpensAfterItsDelayAndInsertsTheChoice)
{
    EditorUi ui("x = 1\n");
    WithAutoComplete(ui, 150);
    ui.editor.setCursor({1, 0});
    ui.Type("p");
    ui.Type("r");
    EXPECT_TRUE(ui.editor.autoComplete.pending);
    EXPECT_FALSE(ui.editor.autoComplete.open);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ui.Frame();
    ASSERT_TRUE(ui.editor.autoComplete.open);
    EXPECT_EQ(ui.editor.autoComplete.state.searchTerm, "pr");
    EXPECT_TRUE(ui.editor.autoComplete.state.inIdentifier);
    EXPECT_EQ(ui.editor.autoComplete.state.suggestions, (std::vector<std::string>{"print", "printf"}));

    // Typing on refreshes the list; Up from the first wraps to the last;
    // Enter takes it and is not a line break.
    ui.Type("i");
    EXPECT_EQ(ui.editor.autoComplete.state.searchTerm, "pri");
    ui.Key(ImGuiKey_UpArrow);
    EXPECT_EQ(ui.editor.autoComplete.selected, 1u);
    EXPECT_EQ(ui.editor.cursors.main().end, (DocPos{1, 3})); // the caret stayed
    ui.Key(ImGuiKey_Enter);
    EXPECT_EQ(ui.Text(), "x = 1\nprintf\n");
    EXPECT_EQ(ui.Selection(), (Sel{{1, 6}, {1, 6}}));
    ui.Frame();
    EXPECT_FALSE(ui.editor.autoComplete.open);

    // One undo step takes the word back to what was typed.
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_Z);
    EXPECT_EQ(ui.Text(), "x = 1\npri\n");
}

TEST(EditorAutocomplete, ReturnAfterAWholeWordIsANewLine)
{
    // The list offers the word as typed first: taking it would change
    // nothing, so Return makes its new line and the list goes.
    EditorUi ui("x = 1\n");
    WithAutoComplete(ui, 0);
    ui.editor.setCursor({1, 0});
    ui.Type("print");
    ui.Frame();
    ASSERT_TRUE(ui.editor.autoComplete.open);
    ASSERT_EQ(ui.editor.autoComplete.state.suggestions, (std::vector<std::string>{"print", "printf"}));
    ui.Key(ImGuiKey_Enter);
    EXPECT_EQ(ui.Text(), "x = 1\nprint\n");
    EXPECT_EQ(ui.Selection(), (Sel{{2, 0}, {2, 0}}));
    ui.Frame();
    EXPECT_FALSE(ui.editor.autoComplete.open);

    // The keypad's Enter as well.
    ui.Type("print");
    ui.Frame();
    ASSERT_TRUE(ui.editor.autoComplete.open);
    ui.Key(ImGuiKey_KeypadEnter);
    EXPECT_EQ(ui.Text(), "x = 1\nprint\nprint\n");
    EXPECT_EQ(ui.Selection(), (Sel{{3, 0}, {3, 0}}));

    // A suggestion that changes the word (its case, or another choice) is
    // taken, and makes no new line.
    ui.Frame();
    ui.Type("Print");
    ui.Frame();
    ASSERT_TRUE(ui.editor.autoComplete.open);
    ui.Key(ImGuiKey_Enter);
    EXPECT_EQ(ui.Text(), "x = 1\nprint\nprint\nprint\n");
    ui.Frame();
    EXPECT_FALSE(ui.editor.autoComplete.open);
    ui.Key(ImGuiKey_Enter);
    ui.Type("print");
    ui.Frame();
    ASSERT_TRUE(ui.editor.autoComplete.open);
    ui.Key(ImGuiKey_DownArrow);
    ui.Key(ImGuiKey_Enter);
    EXPECT_EQ(ui.Text(), "x = 1\nprint\nprint\nprint\nprintf\n");
}

TEST(EditorAutocomplete, NeverInACommentAndTheShortcutShowsNoSuggestions)
{
    EditorUi ui("-- ");
    WithAutoComplete(ui, 0);
    ui.editor.setCursor({0, 3});
    ui.Type("p");
    ui.Frames(2);
    EXPECT_FALSE(ui.editor.autoComplete.open);

    ui.editor.setText("x = ");
    ui.Frame();
    ui.editor.setCursor({0, 4});
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_Space);
    ui.Frame();
    ASSERT_TRUE(ui.editor.autoComplete.open);
    EXPECT_EQ(ui.editor.autoComplete.state.searchTerm, "");
    EXPECT_TRUE(ui.editor.autoComplete.state.triggeredByShortcut);
    // Moving to another line closes it.
    ui.editor.setText("x = zz\n");
    ui.editor.setCursor({0, 6});
    ui.Key(ImGuiMod_Ctrl | ImGuiKey_Space);
    ui.Frame();
    EXPECT_TRUE(ui.editor.autoComplete.open);
    EXPECT_TRUE(ui.editor.autoComplete.state.suggestions.empty());
    ui.Key(ImGuiKey_DownArrow);
    ui.Frames(2);
    EXPECT_FALSE(ui.editor.autoComplete.open);
}

TEST(EditorMouse, DragSelectsAndAPlainClickPlacesTheCaret)
{
    EditorUi ui("first line\nsecond line\nthird");
    ui.Drag(ui.PointOf({0, 2}), ui.PointOf({1, 4}));
    EXPECT_EQ(ui.Selection(), (Sel{{0, 2}, {1, 4}}));
    // The click focused the editor: the keyboard acts on the selection.
    ui.Frame();
    ui.Type("X");
    EXPECT_EQ(ui.Text(), "fiXnd line\nthird\n");

    ui.Click(ui.PointOf({1, 3}));
    EXPECT_EQ(ui.Selection(), (Sel{{1, 3}, {1, 3}}));
    ui.Click(ui.PointOf({0, 1}), ImGuiMod_Shift);
    EXPECT_EQ(ui.Selection(), (Sel{{1, 3}, {0, 1}}));
    ui.Click(ui.PointOf({1, 5}), ImGuiMod_Ctrl); // outside the selection, which would take it in
    EXPECT_EQ(ui.editor.cursors.cursors.size(), 2u);
}

TEST(EditorMouse, DoubleClickSelectsAWordOrABracketsInsideAndATripleClickTheLine)
{
    EditorUi ui("local f(x1) = 2\nnext");
    ui.editor.setLanguage(&TextEditor::Language::Lua());
    ui.Frame();
    const ImVec2 word = ui.PointOf({0, 2});
    ui.Click(word);
    ui.Click(word);
    EXPECT_EQ(ui.Selection(), (Sel{{0, 0}, {0, 5}}));
    ui.Click(word); // soon after a double click: the line
    EXPECT_EQ(ui.Selection(), (Sel{{0, 0}, {1, 0}}));
    ui.Frames(30); // past the double-click time
    ui.Click(word);
    EXPECT_EQ(ui.Selection(), (Sel{{0, 2}, {0, 2}}));
    // A quick click somewhere else is a click of its own, not a third one.
    ui.Click(ui.PointOf({1, 2}));
    EXPECT_EQ(ui.Selection(), (Sel{{1, 2}, {1, 2}}));

    // On '(' the inside; on ')' the pair with its brackets.
    ui.Frames(30);
    ui.Click(ui.PointOf({0, 7}));
    ui.Click(ui.PointOf({0, 7}));
    EXPECT_EQ(ui.Selection(), (Sel{{0, 8}, {0, 10}}));
    ui.Frames(30);
    ui.Click(ui.PointOf({0, 10}));
    ui.Click(ui.PointOf({0, 10}));
    EXPECT_EQ(ui.Selection(), (Sel{{0, 7}, {0, 11}}));
}

TEST(EditorMouse, ClickingLineNumbersSelectsLines)
{
    EditorUi ui("a\nb\nc\nd");
    const TextEditor::Geometry& g = ui.editor.geometry;
    const float x = g.windowPos.x + (g.lineNumberStart + g.lineNumberEnd) / 2;
    ui.Click(ImVec2(x, ui.PointOf({1, 0}).y));
    EXPECT_EQ(ui.Selection(), (Sel{{1, 0}, {2, 0}}));
    ui.Click(ImVec2(x, ui.PointOf({2, 0}).y), ImGuiMod_Shift);
    EXPECT_EQ(ui.Selection(), (Sel{{1, 0}, {3, 0}}));
    ui.Frames(30);
    ui.Drag(ImVec2(x, ui.PointOf({3, 0}).y), ImVec2(x, ui.PointOf({0, 0}).y));
    EXPECT_EQ(ui.Selection(), (Sel{{3, 0}, {0, 0}}));
}

TEST(EditorMouse, HoverOpensThePopupAboveTheWordWhenAskedFor)
{
    EditorUi ui("local value = 1");
    ui.MoveTo(ui.PointOf({0, 8}));
    EXPECT_FALSE(ImGui::IsPopupOpen("TextHoverPopup", ImGuiPopupFlags_AnyPopupId));
    TextEditor::DocPos seen{99, 99};
    ui.editor.hoverCallback = [&](TextEditor::PopupData& data) { seen = data.position; };
    ui.MoveTo(ui.PointOf({0, 9}));
    ui.Frame();
    EXPECT_EQ(seen, (DocPos{0, 6}));
    EXPECT_EQ(ui.editor.hoverPopupPoint.x, ui.PointOf({0, 6}).x - 1);
    ui.MoveTo(ui.PointOf({0, 2}));
    ui.Frame();
    EXPECT_EQ(seen, (DocPos{0, 0})); // it follows the hovered word
}

TEST(EditorMouse, ARightClickOnTheLineNumbersOpensTheOwnersMenu)
{
    EditorUi ui("a\nb\nc");
    int data = 7;
    ui.editor.setLineUserData(1, &data);
    TextEditor::PopupData seen;
    int calls = 0;
    ui.editor.lineNumberContextMenuCallback = [&](TextEditor::PopupData& d) {
        seen = d;
        calls++;
    };
    const TextEditor::Geometry& g = ui.editor.geometry;
    ui.MoveTo(ImVec2(g.windowPos.x + (g.lineNumberStart + g.lineNumberEnd) / 2, ui.PointOf({1, 0}).y));
    ui.Button(1, true);
    ui.Button(1, false);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(seen.position.line, 1u);
    EXPECT_EQ(seen.userData, &data);
    // Over the text, with no text menu set, nothing opens.
    ui.Click(ui.PointOf({0, 0})); // closes the menu
    calls = 0;
    ui.MoveTo(ui.PointOf({2, 0}));
    ui.Button(1, true);
    ui.Button(1, false);
    EXPECT_EQ(calls, 0);
}

TEST(EditorMouse, AFoldMarkerFoldsItsRangeAndOpensIt)
{
    EditorUi ui("f(\n  x\n)\nafter");
    ui.editor.setLanguage(&TextEditor::Language::Lua());
    ui.editor.folding = true;
    ui.Frames(2);
    ASSERT_EQ(ui.editor.document.lines[0].foldState, 0);
    const TextEditor::Geometry& g = ui.editor.geometry;
    const ImVec2 marker(g.windowPos.x + g.foldMarkerX, g.textOrigin.y + g.fontSize / 2);
    ui.Click(marker);
    ui.Frame();
    EXPECT_EQ(ui.editor.document.lines[0].foldState, 1);
    EXPECT_TRUE(ui.editor.document.lines[2].hidden());
    EXPECT_EQ(ui.editor.rows.rows.size(), 2u);
    ui.Frames(30);
    ui.Click(marker);
    ui.Frame();
    EXPECT_EQ(ui.editor.rows.rows.size(), 4u);
}

TEST(EditorAutocomplete, TheHoverPopupWaitsWhileTheListIsOpen)
{
    // Opening one popup beside the other would close it, every frame.
    EditorUi ui("x = 1\n");
    WithAutoComplete(ui, 0);
    int hovered = 0;
    ui.editor.hoverCallback = [&](TextEditor::PopupData&) { hovered++; };
    ui.editor.setCursor({1, 0});
    ui.Type("p");
    ui.Frame();
    ASSERT_TRUE(ui.editor.autoComplete.open);
    ui.MoveTo(ui.PointOf({0, 0}));
    ui.Frames(3);
    EXPECT_TRUE(ui.editor.autoComplete.open);
    EXPECT_EQ(hovered, 0);
}
