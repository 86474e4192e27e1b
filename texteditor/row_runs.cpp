/*
 * Gives every visible row the coloured stretches that the mini map draws, merging neighbouring
 * glyphs of one colour. The runs are cached in each line and copied into one entry per row, so a
 * line is worked through again only after its rowRunsKnown flag is cleared, as measuring does.
 * RowLayout::update() has to run first, because its changed flag decides whether there is work and
 * its rows index the document's lines.
 */
#include "texteditor/language.h"
#include "texteditor/row_layout.h"
#include "texteditor/text_editor.h"

namespace qv::texteditor {

// The runs of one row of a line: its glyph range, from its first column
// (none when that is already the row's width).
static void makeRuns(const Line& line, size_t start, size_t end, size_t column, size_t width,
                     std::vector<ColourRun>& runs)
{
    runs.clear();
    if (column >= width)
        return;
    ColourRun open{};
    bool any = false;
    for (const Glyph *g = line.glyphs.data() + start, *stop = line.glyphs.data() + end; g != stop; ++g) {
        if (g->colour != palette::whiteSpace) {
            // A run grows only if it ends exactly where this glyph begins. Skipped blanks still
            // advance the column, so "ab cd" in one colour gives two runs, 0 to 2 and 3 to 5.
            if (any && open.end == column && open.colour == g->colour) {
                open.end = column + g->width;
            } else {
                if (any)
                    runs.push_back(open);
                open = {column, column + g->width, g->colour};
                any = true;
            }
        }
        column += g->width;
    }
    if (any)
        runs.push_back(open);
}

bool RowRuns::update(const TextEditor& editor, Document& document, const RowLayout& rows)
{
    if (editor.showMiniMap == miniMapSeen && !rows.changed)
        return false;
    miniMapSeen = editor.showMiniMap;
    // The entries' run vectors are kept and refilled, so that a keystroke
    // doesn't allocate one per row again.
    entries.resize(rows.rows.size());
    for (size_t r = 0; r < rows.rows.size(); r++) {
        const Row& row = rows.rows[r];
        Line& line = document.lines[size_t(row.line)];
        // A wrapped line comes up once per section. Its first row makes the runs of all sections
        // and sets the flag, and the rows after it just copy theirs.
        if (!line.rowRunsKnown) {
            const size_t sections = line.sections ? line.sections->size() : 1;
            line.rowRuns.resize(sections);
            for (size_t k = 0; k < sections; k++) {
                size_t start = 0, end = line.size(), column = 0, width = line.width;
                if (line.sections) {
                    const LineSection& s = (*line.sections)[k];
                    start = size_t(s.start);
                    end = size_t(s.end);
                    column = size_t(s.indent);
                    width = size_t(s.width);
                }
                makeRuns(line, start, end, column, width, line.rowRuns[k]);
            }
            line.rowRunsKnown = true;
        }
        Entry& entry = entries[r];
        entry.colour = 0;
        if (size_t(row.section) < line.rowRuns.size())
            entry.runs = line.rowRuns[size_t(row.section)];
        else
            entry.runs.clear();
    }
    return true;
}

} // namespace qv::texteditor
