/*
 * Changes the editor's list of cursors while keeping at least one in it and the two indices in
 * step. Operations that place or grow a cursor mark it updated; normalize() then takes the cursors
 * off hidden lines, sorts them and merges those that overlap. Until it has run, added cursors may
 * overlap and be out of order.
 */
#include "texteditor/cursors.h"

namespace qv::texteditor {

void Cursors::reset(DocPos anchor, DocPos caret)
{
    cursors.assign(1, Cursor{anchor, caret, true, true, true});
    mainIndex = currentIndex = 0;
}

void Cursors::add(DocPos anchor, DocPos caret)
{
    cursors.push_back(Cursor{anchor, caret, false, true, true});
}

bool Cursors::anySelection() const
{
    return std::any_of(cursors.begin(), cursors.end(), [](const Cursor& c) { return c.hasSelection(); });
}

void Cursors::keepMain(bool collapse)
{
    // A copy, because assign() below replaces the list it comes from.
    Cursor kept = main();
    kept.current = true;
    if (collapse) {
        kept.start = kept.end = kept.upper();
        kept.updated = true;
    }
    cursors.assign(1, kept);
    mainIndex = currentIndex = 0;
}

void Cursors::extendTo(DocPos at)
{
    Cursor& c = current();
    // The selection never shrinks. With 4 to 8 selected, 2 gives anchor 8 and caret 2, 10 gives 4
    // and 10, and 6 changes nothing.
    DocPos l = c.lower(), u = c.upper();
    if (at < l) {
        c.start = u;
        c.end = at;
    } else if (at > u) {
        c.start = l;
        c.end = at;
    } else {
        return;
    }
    c.updated = true;
}

void Cursors::normalize(const Document& document)
{
    // Off hidden lines: to the end of the nearest visible line above.
    for (Cursor& c : cursors) {
        for (DocPos* p : {&c.start, &c.end}) {
            if (!document.lines[p->line].hidden())
                continue;
            size_t l = p->line;
            while (l > 0 && document.lines[l].hidden())
                l--;
            *p = document.lineEnd(l);
            c.updated = true;
        }
    }

    // All marks are cleared even when the pass then stops early.
    bool any = false;
    for (Cursor& c : cursors) {
        any |= c.updated;
        c.updated = false;
    }
    if (!any || cursors.size() == 1)
        return;

    // Sorted by lower end, each cursor is compared with the last one kept, so
    // that a selection holding several smaller ones absorbs them all.
    std::stable_sort(cursors.begin(), cursors.end(), [](const Cursor& a, const Cursor& b) { return a.lower() < b.lower(); });
    std::vector<Cursor> kept;
    for (const Cursor& l : cursors) {
        if (kept.empty()) {
            kept.push_back(l);
            continue;
        }
        Cursor& e = kept.back();
        // Also true of duplicates and of a bare caret at e's end. Selections that only touch, 4 to
        // 8 and 8 to 12, stay apart.
        if (l.upper() <= e.upper()) {
            // l lies within e
        } else if (e.upper() > l.lower()) {
            // They overlap: the union, oriented like the later one.
            DocPos from = e.lower(), to = l.upper();
            bool backward = l.end == l.lower();
            e.start = backward ? to : from;
            e.end = backward ? from : to;
            e.updated = true;
        } else {
            kept.push_back(l);
            continue;
        }
        // An absorbed main or current cursor hands its mark on; the indices are then found again
        // from the marks, as sorting moved the cursors.
        e.main |= l.main;
        e.current |= l.current;
    }
    cursors = std::move(kept);
    for (size_t i = 0; i < cursors.size(); i++) {
        if (cursors[i].main)
            mainIndex = i;
        if (cursors[i].current)
            currentIndex = i;
    }
}

} // namespace qv::texteditor
