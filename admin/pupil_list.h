// The All pupils window's rules that need no application object: which
// pupils the find text and class list, in what order, how their cells read,
// and the pupil form's small rules.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "server/records.h"

namespace qv {

// 0 "Use the class's", 1 "Nursery 1", 2 "Nursery 2", 3 "Reception", 4 to 17
// "Year 1" to "Year 14"; 0 or less is the class's.
std::string PupilYearName(int32_t code);
// What the find text is looked for in: forename, known-as name, surname and
// UPN joined by blanks, lower-cased.
std::string PupilFindText(const legacy::Student& pupil);
// The pupils of that class (0 every class) whose find text holds the filter
// (as typed, lower-cased), sorted by surname and forename lower-cased.
std::vector<const legacy::Student*> ListPupils(const std::vector<legacy::Student>& pupils,
    const std::string& filter, int32_t classFilter);
// "YYYY-MM-DD": ten characters with '-' at the fifth and eighth.
bool IsIsoDate(const std::string& dob);
// The date of birth column: "21/03/2018" from "2018-03-21..."; else blank.
std::string DobShown(const std::string& dob);
// "He", "She" or "They".
const char* PronounsShown(int32_t gender);
// The "Changed" column: blank for a short text or one beginning "0000".
std::string ChangedShown(const std::string& updatedOn, int64_t now);
// The row's label: surname, ", " and the known-as name (forename when empty).
std::string PupilRowLabel(const legacy::Student& pupil);
// The known-as name (forename when empty), a blank and the surname.
std::string PupilDisplayName(const legacy::Student& pupil);

// A new pupil: every number 0 but gender 1; the class the list shows, else
// the editor's real class, else none.
legacy::Student NewPupil(int32_t classFilter, int32_t editorClass);
// A date of birth longer than ten characters cut to ten.
void CutDob(legacy::Student& pupil);
// The first byte upper-cased when it is an ASCII letter.
void UpperFirst(std::string& text);

// The saved pupil in the reloaded table: by id when it had one; a new one
// as the highest id with its forename, surname and class (the row the server
// just made, so twins never swap). 0 when it isn't there.
int32_t FindSavedPupil(const std::vector<legacy::Student>& pupils, const legacy::Student& saved);

} // namespace qv
