/*
 * Drives the undo history through the editor's own edits. These come from typed text, Backspace or
 * a transaction opened by hand, and each one that changes something becomes one entry holding a
 * list of actions. undoIndex splits the entries: those before it are applied and can be undone,
 * those from it on can be redone. Undo and redo move that index, take the text back or enter it
 * again, and set the cursors that belong to the step.
 */
#include <gtest/gtest.h>

#include "tests/texteditor/editor_frame.h"
#include "texteditor/text_editor.h"

using qv::TextEditor;
using DocPos = TextEditor::DocPos;
using qv::test::Backspace;
using qv::test::TypeText;

namespace {

void Undo(TextEditor& e) { e.transactions.undo(e, e.document, e.cursors); }
void Redo(TextEditor& e) { e.transactions.redo(e, e.document, e.cursors); }
bool CanUndo(const TextEditor& e) { return e.transactions.undoIndex > 0; }
// After three typed characters and two undos the index is 1 of 3: one step back is left and two
// forward.
bool CanRedo(const TextEditor& e) { return e.transactions.undoIndex < e.transactions.entries.size(); }

} // namespace

TEST(EditorUndo, EachTypedCharacterIsOneStep)
{
    TextEditor e;
    e.setText("x");
    // The cursor is at the start after setText, so the letters land before the "x".
    for (const char* c : {"a", "b", "c"})
        TypeText(e, c);
    EXPECT_EQ(e.getText(), "abcx\n");
    for (const char* text : {"abx\n", "ax\n", "x\n"}) {
        Undo(e);
        EXPECT_EQ(e.getText(), text);
    }
    EXPECT_FALSE(CanUndo(e));
    EXPECT_EQ(e.cursors.main().end, (DocPos{0, 0}));
    Redo(e);
    Redo(e);
    EXPECT_EQ(e.getText(), "abx\n");
    EXPECT_EQ(e.cursors.main().end, (DocPos{0, 2}));
}

TEST(EditorUndo, OneStepUndoesEveryCursorAndRestoresThem)
{
    TextEditor e;
    e.setText("ab\ncd");
    e.cursors.reset({0, 1});
    e.cursors.add({1, 2});
    TypeText(e, "!");
    EXPECT_EQ(e.getText(), "a!b\ncd!\n");
    ASSERT_EQ(e.transactions.entries.size(), 1u);
    EXPECT_EQ(e.transactions.entries[0]->actions.size(), 2u);

    // Moved away first, so the two cursors checked below can only come from the undone step.
    e.cursors.reset({0, 0});
    Undo(e);
    EXPECT_EQ(e.getText(), "ab\ncd\n");
    ASSERT_EQ(e.cursors.cursors.size(), 2u);
    EXPECT_EQ(e.cursors.cursors[0].end, (DocPos{0, 1}));
    EXPECT_EQ(e.cursors.cursors[1].end, (DocPos{1, 2}));
    Redo(e);
    EXPECT_EQ(e.cursors.cursors[0].end, (DocPos{0, 2}));
    EXPECT_EQ(e.cursors.cursors[1].end, (DocPos{1, 3}));
}

TEST(EditorUndo, ANewChangeDropsWhatCouldBeRedone)
{
    TextEditor e;
    for (const char* c : {"a", "b", "c"})
        TypeText(e, c);
    Undo(e);
    Undo(e);
    EXPECT_TRUE(CanRedo(e));
    TypeText(e, "z");
    EXPECT_FALSE(CanRedo(e));
    // "b" and "c" were undone; "z" takes their place after "a", so three entries become two.
    EXPECT_EQ(e.transactions.entries.size(), 2u);
    EXPECT_EQ(e.getText(), "az\n");
}

TEST(EditorUndo, AnOperationThatChangesNothingAddsNoStep)
{
    TextEditor e;
    TypeText(e, "a");
    Undo(e);
    e.cursors.reset({0, 0});
    EXPECT_FALSE(Backspace(e));
    EXPECT_TRUE(CanRedo(e));
    EXPECT_EQ(e.transactions.entries.size(), 1u);
}

TEST(EditorUndo, RecordsTextAsHandedInAndRedoesItTheSameWay)
{
    TextEditor e;
    e.setText("xy");
    auto t = e.startTransaction(false);
    DocPos after = e.insertText(t, {0, 1}, "a\r\nb");
    EXPECT_TRUE(e.endTransaction(t));
    EXPECT_EQ(after, (DocPos{1, 1}));
    // The record keeps the CR, while the document takes CR LF as one line break, as the two lines
    // at the end show.
    EXPECT_EQ(t->actions[0].text, "a\r\nb");
    EXPECT_EQ(t->actions[0].end, (DocPos{1, 1}));
    Undo(e);
    EXPECT_EQ(e.getText(), "xy\n");
    Redo(e);
    EXPECT_EQ(e.getText(), "xa\nby\n");
    EXPECT_EQ(e.document.lines.size(), 2u);
}

TEST(EditorUndo, UndoingAJoinRestoresTheLinesButNotTheirData)
{
    TextEditor e;
    e.setText("one\ntwo");
    int data = 0;
    e.addMarker(1, 1, 1, "", "");
    e.setLineUserData(1, &data);
    auto t = e.startTransaction(false);
    e.deleteText(t, {0, 3}, {1, 0});
    e.endTransaction(t);
    EXPECT_EQ(e.getText(), "onetwo\n");
    EXPECT_TRUE(e.pruneRequest);
    EXPECT_EQ(t->actions[0].text, "\n");
    Undo(e);
    EXPECT_EQ(e.getText(), "one\ntwo\n");
    // The action holds only the text "\n", so the line it brings back starts with no marker and no
    // user data.
    EXPECT_EQ(e.document.lines[1].marker, 0u);
    EXPECT_EQ(e.document.lines[1].userData, nullptr);
}

TEST(EditorUndo, LoadingTextEmptiesTheHistory)
{
    TextEditor e;
    TypeText(e, "a");
    TypeText(e, "b");
    Undo(e);
    e.setText("new");
    EXPECT_FALSE(CanUndo(e));
    EXPECT_FALSE(CanRedo(e));
}

// Undo gives back exactly the text there was, even when the TAB setting
// changed in between: removed TABs go back as TABs, and a redo enters TABs the
// way the original change did.
TEST(EditorUndo, TabSettingsChangedMeanwhileDontAlterUndoOrRedo)
{
    TextEditor e;
    e.setText("\tx\n\ty");
    auto t = e.startTransaction(false);
    e.deleteText(t, {0, 0}, {1, 1});
    // Deleting "\tx\n\t" leaves "y", and the new TAB makes it "\ty"; both actions belong to one
    // step.
    e.insertText(t, {0, 0}, "\t");
    e.endTransaction(t);
    EXPECT_EQ(e.getText(), "\ty\n");

    e.insertSpaces = true;
    Undo(e);
    EXPECT_EQ(e.getText(), "\tx\n\ty\n");
    Redo(e);
    EXPECT_EQ(e.getText(), "\ty\n");
    Undo(e);
    EXPECT_EQ(e.getText(), "\tx\n\ty\n");
}
