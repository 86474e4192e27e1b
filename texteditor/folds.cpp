/*
 * Rebuilds the foldable line ranges from the bracket pairs and rewrites the lines' fold states,
 * when requested, when the folding setting flips or when the brackets changed. The pairs must
 * match the current text by then, since their line numbers index the document directly. Between
 * rebuilds the lines themselves carry which ranges are folded.
 */
#include <unordered_set>

#include "texteditor/brackets.h"
#include "texteditor/text_editor.h"

namespace qv::texteditor {

bool Folds::update(const TextEditor& editor, Document& document, const Brackets& brackets)
{
    bool refold = false;
    if (needsUpdate) {
        needsUpdate = false;
        refold = true;
    }
    if (editor.folding != foldingSeen) {
        foldingSeen = editor.folding;
        if (!editor.folding) {
            ranges.clear();
            for (Line& line : document.lines)
                line.foldState = fold::none;
        }
        // Set on switching off too, so that the caller learns that hidden lines show again.
        refold = true;
    }
    refold |= brackets.changed;
    if (editor.folding && refold) {
        // Which ranges stay folded is kept in the fold states of their first lines.
        std::unordered_set<size_t> folded;
        // Collected before the reset to none below, which would lose the folds.
        for (size_t l = 0; l < document.lines.size(); l++)
            if (document.lines[l].foldState == fold::folded)
                folded.insert(l);
        ranges.clear();
        for (const BracketPair& p : brackets.pairs)
            if (p.openPos.line != p.closePos.line)
                ranges.emplace_back(p.openPos.line, p.closePos.line);
        for (Line& line : document.lines)
            line.foldState = fold::none;
        for (auto [first, last] : ranges) {
            Line& line = document.lines[first];
            if (line.hidden())
                continue; // inside a range folded before it
            if (folded.count(first)) {
                line.foldState = fold::folded;
                for (size_t l = first + 1; l <= last; l++)
                    document.lines[l].foldState = fold::hidden;
            } else {
                line.foldState = fold::open;
            }
        }
    }
    changed = refold;
    return refold;
}

} // namespace qv::texteditor
