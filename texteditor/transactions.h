// Undo history: every change made in the editor is one transaction that
// records, in order, each insertion and deletion it made, with the cursor
// list before and after.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "texteditor/cursors.h"

namespace qv {
class TextEditor;
}

namespace qv::texteditor {

struct Transaction {
    struct Action {
        enum : uint8_t { insertion = 0, deletion = 1 };
        uint8_t type = insertion;
        DocPos start;
        DocPos end;       // insertion: after the inserted text; deletion: the end of the removed range
        std::string text; // insertion: as handed in; deletion: what was removed
    };
    std::vector<Action> actions;
    Cursors before;
    Cursors after;
    // How TABs were entered when the insertions were made, so that a redo
    // rebuilds exactly the same glyphs whatever the settings are now.
    size_t tabSize = 4;
    bool insertSpaces = false;
};

struct Transactions {
    std::vector<std::shared_ptr<Transaction>> entries; // oldest first
    size_t undoIndex = 0; // entries applied; those from here on can be redone

    // Drops the entries that could be redone, then appends.
    void add(std::shared_ptr<Transaction> transaction);
    // Undo needs undoIndex above 0 and redo undoIndex below the entry count;
    // the callers check.
    void undo(const TextEditor& editor, Document& document, Cursors& cursors);
    void redo(const TextEditor& editor, Document& document, Cursors& cursors);
};

} // namespace qv::texteditor
