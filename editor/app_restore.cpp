// Putting a text back into a section (a reset, a local copy, the school
// server's copy) as one undo step, and the undo scope of the section being
// written in on the page.
#include "app/app.h"

namespace qv {

std::string App::EditedSectionKey() const
{
    if (!pageEditor.writing || !HasSection(pupil, pageEditor.section))
        return "";
    return SectionUndoKey(pupil, pageEditor.section);
}

void App::RestoreSectionText(int row, int sectionIndex, const std::string& text, const std::string& label)
{
    if (SectionLocked(row, sectionIndex, true))
        return;
    if (pageEditor.writing)
        StopEditing(); // commits the typing run first
    if (!SetSectionText(row, sectionIndex, text, label.c_str()).empty())
        return; // refused, and the reason shows
    SetStatus(label + ": Ctrl+Z puts it back as it was.");
}

} // namespace qv
