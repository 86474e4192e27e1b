// The choices and words of the three dialogs around saving: "Changed by
// someone else", "Not saved" and "Close the program?".
#pragma once
#include <cstdint>
#include <string>

#include "school/school_data.h"

namespace qv {

// The section the conflict is about is still open: the row is the same
// pupil's and has that section.
bool ConflictStillOpen(const ReportSetView& view, int row, int column, int32_t student);
// "Keep mine": the other teacher's version becomes the starting point, so
// the teacher's text goes again over it.
void KeepMine(Section& section, const std::string& theirText, const std::string& theirChecksum);
// "Use theirs": the other teacher's version becomes the section, with the
// saved state, assessment and result (scaler and grade stay).
void UseTheirs(Section& section, const std::string& theirText, const std::string& theirChecksum);

// "Ann Clark changed Tom's Maths while you were writing it. ..."
std::string ConflictQuestion(const std::string& theirUser, const std::string& pupilName, const std::string& title);
// "2 changes couldn't be saved to the school server:\n<error>"
std::string NotSavedText(int changes, const std::string& error);

// Why changes are still waiting, for the close dialog.
std::string CloseReason(bool conflict, const std::string& saveError, bool saving);
// "1 change has not reached the school server yet (reason)."
std::string CloseDialogText(int changes, const std::string& reason);
// What closing now does with them.
std::string CloseDialogNote(int changes);

// Changes the school server hasn't taken that couldn't be written to this
// computer either (its disk full, its data folder read-only): the close
// dialog's note and "Close now" button, and what "Not saved" adds.
std::string UnkeptCloseNote(int changes);
const char* UnkeptCloseButton(int changes);
std::string UnkeptNotSavedNote(int changes);
// What a program that ends with them anyway says on its way out.
std::string UnkeptAtEndMessage(int changes);

// The three dialogs share one popup level, so only one is shown at a time:
// the one showing stays until it is answered (no longer wanted); then the
// first wanted, in this order.
enum class SaveDialog { None, Conflict, NotSaved, Close };
SaveDialog NextSaveDialog(SaveDialog showing, bool conflict, bool notSaved, bool close);

} // namespace qv
