// Which column of a table holds which pupil field (by heading, then by what
// the first rows hold), the pupils a table gives, and pasted names.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "import/imported_pupil.h"
#include "import/text_table.h"
#include "server/records.h"

namespace qv::imports {

enum PupilField {
    kUpn, kForename, kKnownAs, kSurname, kWholeName, kPronouns, kDob, kClass, kYear, kEmail, kFieldCount
};

struct FieldInfo {
    const char* label;       // the wizard's name for it
    const char* key;         // its name in saved formats
    const char* description; // the wizard's hover text
};
extern const FieldInfo kFields[kFieldCount];

// The heading aliases, "a|b|c" in the order they are tried (also read by the
// attendance and assessment imports).
extern const char* const kUpnAliases;
extern const char* const kEmailAliases;
extern const char* const kLegalForenameAliases;
extern const char* const kKnownAsAliases;
extern const char* const kForenameAliases;
extern const char* const kSurnameAliases;
extern const char* const kPronounAliases;
extern const char* const kDobAliases;
extern const char* const kClassAliases;
extern const char* const kYearAliases;
extern const char* const kWholeNameAliases;

struct PupilColumns {
    int column[kFieldCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool byContent[kFieldCount] = {};
};

PupilColumns MatchPupilColumns(const Table& table, const std::vector<legacy::Form>& classes);
ImportedPupils BuildPupils(const Table& table, const PupilColumns& columns, const std::vector<legacy::Form>& classes);
// Names one a line ("Forename Surname" or "Surname, Forename"), or a pasted
// table when its first line names a pupil column. A line longer than
// kLongestNameLine refuses the whole list.
inline constexpr size_t kLongestNameLine = 1000;
ImportedPupils ReadNameList(std::string_view bytes, const std::vector<legacy::Form>& classes, int classId);

} // namespace qv::imports
