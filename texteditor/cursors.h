// The editor's cursors: each has an anchor and a caret, and the text between
// them is its selection. The list is never empty and exactly one cursor is
// the main one.
#pragma once
#include <algorithm>
#include <vector>

#include "texteditor/document.h"

namespace qv::texteditor {

struct Cursor {
    DocPos start; // the anchor
    DocPos end;   // the caret
    bool main = false;
    bool current = false; // added or placed most recently
    bool updated = false; // asks the next normalising pass to sort and merge
    size_t column = 0;    // remembered row column for moving up and down

    DocPos lower() const { return std::min(start, end); }
    DocPos upper() const { return std::max(start, end); }
    bool hasSelection() const { return start != end; }
};

struct Cursors {
    std::vector<Cursor> cursors = std::vector<Cursor>(1, Cursor{{}, {}, true, true});
    size_t mainIndex = 0;
    size_t currentIndex = 0;

    Cursor& current() { return cursors[currentIndex]; }
    const Cursor& current() const { return cursors[currentIndex]; }
    Cursor& main() { return cursors[mainIndex]; }
    const Cursor& main() const { return cursors[mainIndex]; }

    // One cursor, main and current.
    void reset(DocPos anchor, DocPos caret);
    void reset(DocPos at) { reset(at, at); }
    // Appends a cursor marked current and updated (not main); the caller moves
    // the current mark and index when it wants the new one current.
    void add(DocPos anchor, DocPos caret);
    void add(DocPos at) { add(at, at); }
    bool anySelection() const;
    bool currentHasSelection() const { return current().hasSelection(); }
    // Only the main cursor stays; with collapse it shrinks to its upper end.
    void keepMain(bool collapse);
    // Grows the current selection to reach the position (Shift+click).
    void extendTo(DocPos at);
    // Moves cursors off hidden lines, then sorts and merges when any changed.
    void normalize(const Document& document);
};

} // namespace qv::texteditor
