// The Import pupils list's rules: what each row will do, the messages, and
// the record each queued row sends.
#pragma once
#include <string>
#include <vector>

#include "import/imported_pupil.h"
#include "server/records.h"

namespace qv::imports {

// The school's pupils whose UPN equals the row's ignoring case (none for an
// empty one); the first two at most.
std::vector<const legacy::Student*> PupilsWithUpn(const std::vector<legacy::Student>& pupils, const std::string& upn);

// For each UPN (one per row of the list, "" for a row left out), whether
// another row of the list has it too, ignoring case and outer blanks.
std::vector<bool> RepeatedUpns(const std::vector<std::string>& upns);

enum class RowState {
    LeftOut, NeedsForename, DateOfBirth, SharedUpn, RepeatedUpn, MayNotChange, Updates, New, NeedsPronouns, NeedsClass
};
struct RowLook {
    RowState state;
    std::string text;
    int colour; // 0 the disabled-text colour, 1 red, 2 orange
};
// matches: PupilsWithUpn's answer for the row; mayChange: the teacher may
// change pupils; repeated: another row of the list has its UPN
// (RepeatedUpns), so neither can say which pupil it is.
RowLook LookOfRow(const ImportedPupil& row, bool include, size_t matches, bool mayChange, bool repeated = false);
// The row is sent by Import.
bool Sendable(const ImportedPupil& row, bool include, size_t matches, bool mayChange, bool withoutUpn,
    bool repeated = false);

// "Read N pupil(s) from S." and what the reader guessed or missed.
std::string ReadSummary(const ImportedPupils& result, const std::string& source);
// "Imported N new pupil(s) and updated M." with what was left and why.
std::string FinishSummary(int added, int updated, size_t left, const std::string& failure, bool reloaded);

// The record "uploadstudent" gets for the row: the school's pupil with the
// row's filled fields over it (existing non-null), else a new pupil.
legacy::Student UploadRecord(const ImportedPupil& row, const legacy::Student* existing);

} // namespace qv::imports
