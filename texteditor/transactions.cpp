/*
 * Replays recorded edits on the document: undo applies the opposite of each action, last to first,
 * redo repeats them first to last, and undoIndex marks the boundary between applied and redoable
 * entries.
 */
#include "texteditor/transactions.h"

#include "texteditor/text_editor.h"

namespace qv::texteditor {

void Transactions::add(std::shared_ptr<Transaction> transaction)
{
    // The dropped entries hold positions in a text that this new edit has replaced.
    entries.resize(undoIndex);
    entries.push_back(std::move(transaction));
    undoIndex++;
}

void Transactions::undo(const TextEditor& editor, Document& document, Cursors& cursors)
{
    const Transaction& t = *entries[--undoIndex];
    // Each action's positions fit the text as the earlier actions left it, so the latest must be
    // taken back first.
    for (auto a = t.actions.rbegin(); a != t.actions.rend(); ++a) {
        if (a->type == Transaction::Action::deletion)
            // The removed glyphs go back as they were: TABs stay TABs.
            document.insertText(a->start, a->text, editor.tabSize, false);
        else
            document.deleteText(a->start, a->end, editor.tabSize);
    }
    cursors = t.before;
}

void Transactions::redo(const TextEditor& editor, Document& document, Cursors& cursors)
{
    const Transaction& t = *entries[undoIndex++];
    for (const Transaction::Action& a : t.actions) {
        if (a.type == Transaction::Action::insertion)
            document.insertText(a.start, a.text, t.tabSize, t.insertSpaces);
        else
            document.deleteText(a.start, a.end, editor.tabSize);
    }
    cursors = t.after;
}

} // namespace qv::texteditor
