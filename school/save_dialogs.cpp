/*
 * Picks which saving dialog to show, words it, and applies the teacher's answer to a conflict. No
 * state is kept here: the caller passes in the flags and counts, and NextSaveDialog turns them
 * into one dialog. A conflict's row and column need to pass ConflictStillOpen before they are used
 * to reach a section. KeepMine or UseTheirs then rewrites the saved copy that Section::IsDirty
 * compares with, which settles whether anything is left to send.
 */
#include "school/save_dialogs.h"

namespace qv {

bool ConflictStillOpen(const ReportSetView& view, int row, int column, int32_t student)
{
    // pupils and rows are separate vectors, so the row must lie inside both before either is
    // indexed.
    if (row < 0 || size_t(row) >= view.pupils.size() || size_t(row) >= view.rows.size()) return false;
    if (view.pupils[size_t(row)].student != student) return false;
    // The layout and the row hold their sections separately too, and the column must exist in
    // both.
    return column >= 0 && size_t(column) < view.LayoutForRow(row).sections.size()
        && size_t(column) < view.rows[size_t(row)].sections.size();
}

void KeepMine(Section& section, const std::string& theirText, const std::string& theirChecksum)
{
    // The working text isn't touched, so the section stays dirty while it differs from theirs. The
    // new checksum goes out as oldcheck with the next save of a stored paragraph.
    section.checksum = theirChecksum;
    section.savedText = theirText;
}

void UseTheirs(Section& section, const std::string& theirText, const std::string& theirChecksum)
{
    // Has to run first: the text is then copied from the savedText it sets. A scaler or grade that
    // differs from its saved value still leaves the section dirty.
    KeepMine(section, theirText, theirChecksum);
    section.text = section.savedText;
    section.state = section.savedState;
    section.assessment = section.savedAssessment;
    section.result = section.savedResult;
}

std::string ConflictQuestion(const std::string& theirUser, const std::string& pupilName, const std::string& title)
{
    return (theirUser.empty() ? "Another teacher" : theirUser) + " changed " + pupilName + "'s " + title
         + " while you were writing it. Which version should be kept?";
}

std::string NotSavedText(int changes, const std::string& error)
{
    return std::to_string(changes) + " change" + (changes == 1 ? "" : "s")
         + " couldn't be saved to the school server:\n" + error;
}

std::string CloseReason(bool conflict, const std::string& saveError, bool saving)
{
    // A conflict outranks an error, and an error outranks a request under way, so the reason given
    // is the one that most needs the teacher.
    if (conflict) return "a section was changed by someone else: choose which version to keep first";
    if (!saveError.empty()) return saveError;
    if (saving) return "the school server hasn't answered yet";
    return "they're waiting to be sent";
}

std::string CloseDialogText(int changes, const std::string& reason)
{
    // Only 1 is singular: 0 reads "0 changes have not reached".
    bool one = changes == 1;
    return std::to_string(changes) + " change" + (one ? "" : "s") + (one ? " has" : " have")
         + " not reached the school server yet (" + reason + ").";
}

std::string CloseDialogNote(int changes)
{
    return changes == 1
        ? "Close now, and it's kept, encrypted, on this computer and sent the next time you sign in."
        : "Close now, and they're kept, encrypted, on this computer and sent the next time you sign in.";
}

std::string UnkeptCloseNote(int changes)
{
    return changes == 1
        ? "It couldn't be kept on this computer either (its disk may be full), so closing now loses it. It's tried "
          "again every few seconds: make room, or keep waiting."
        : "They couldn't be kept on this computer either (its disk may be full), so closing now loses them. They're "
          "tried again every few seconds: make room, or keep waiting.";
}

const char* UnkeptCloseButton(int changes)
{
    return changes == 1 ? "Close and lose it" : "Close and lose them";
}

std::string UnkeptNotSavedNote(int changes)
{
    return changes == 1
        ? "It couldn't be kept on this computer either (its disk may be full): make room, then keep it for later."
        : "They couldn't be kept on this computer either (its disk may be full): make room, then keep them for later.";
}

std::string UnkeptAtEndMessage(int changes)
{
    return std::to_string(changes) + " change" + (changes == 1 ? "" : "s")
         + " the school server hadn't taken couldn't be kept on this computer, and " + (changes == 1 ? "is" : "are")
         + " lost.";
}

SaveDialog NextSaveDialog(SaveDialog showing, bool conflict, bool notSaved, bool close)
{
    auto wanted = [&](SaveDialog d) {
        return (d == SaveDialog::Conflict && conflict) || (d == SaveDialog::NotSaved && notSaved)
            || (d == SaveDialog::Close && close);
    };
    // The dialog on screen keeps its place whatever its rank: if Close is showing when a conflict
    // turns up, the conflict waits until close is no longer wanted.
    if (showing != SaveDialog::None && wanted(showing))
        return showing;
    // With nothing to keep, rank decides: notSaved and close together give NotSaved.
    for (SaveDialog d : {SaveDialog::Conflict, SaveDialog::NotSaved, SaveDialog::Close})
        if (wanted(d))
            return d;
    return SaveDialog::None;
}

} // namespace qv
