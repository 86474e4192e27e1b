// The subject list: the built-in areas (negative ids) and the school's own
// subjects, with the titles and bank keys the program derives from names.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/records.h"

namespace qv::legacy {

// The built-in subjects with the school's renames applied (lines of number
// TAB name [TAB bank], split at CR or LF), then the school's subjects.
std::vector<Subject> BuildSubjectList(std::string_view renames, const std::vector<Subject>& schoolSubjects);

// The starting text of a built-in subject (its id is negative); "" for
// any other id.
std::string BuiltInSubjectText(int32_t id);

// The title of the last subject with the id: the part of its name after the
// first ">"; "" for a name that begins with ";"; "- - -" when there is none.
std::string SubjectTitle(const std::vector<Subject>& subjects, int32_t id);

// A subject or bank name as a key: lower-cased, without spaces, "[c]" marks
// and commas, cut at the first "[".
std::string BankKey(std::string_view name);

} // namespace qv::legacy
