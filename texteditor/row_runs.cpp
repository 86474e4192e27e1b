#include "texteditor/language.h"
#include "texteditor/row_layout.h"
#include "texteditor/text_editor.h"

namespace qv::texteditor {

bool RowRuns::update(const TextEditor& editor, const Document& document, const RowLayout& rows)
{
    if (editor.showMiniMap == miniMapSeen && !rows.changed)
        return false;
    miniMapSeen = editor.showMiniMap;
    // The entries' run vectors are kept and refilled, so that a keystroke
    // doesn't allocate one per row again.
    entries.resize(rows.rows.size());
    for (Entry& e : entries) {
        e.runs.clear();
        e.colour = 0;
    }
    for (size_t r = 0; r < rows.rows.size(); r++) {
        const Row& row = rows.rows[r];
        const Line& line = document.lines[size_t(row.line)];
        size_t start = 0, end = line.size(), column = 0;
        if (line.sections) {
            const LineSection& s = (*line.sections)[size_t(row.section)];
            start = size_t(s.start);
            end = size_t(s.end);
            column = size_t(s.indent);
        }
        if (column >= row.width)
            continue;
        std::vector<ColourRun>& runs = entries[r].runs;
        for (size_t k = start; k < end; k++) {
            const Glyph& g = line.glyphs[k];
            if (g.colour != palette::whiteSpace) {
                if (!runs.empty() && runs.back().end == column && runs.back().colour == g.colour)
                    runs.back().end = column + g.width;
                else
                    runs.push_back({column, column + g.width, g.colour});
            }
            column += g.width;
        }
    }
    return true;
}

} // namespace qv::texteditor
