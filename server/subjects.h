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

// The subjects in the order a name is matched against them: the school's own
// visible subjects, then the built-in areas, then hidden subjects (a name
// beginning with "!"), each group in list order. Every path that finds a
// subject by its name takes the first match in this order, so a layout names
// the subject the school keeps its comments under.
std::vector<const Subject*> SubjectsByPreference(const std::vector<Subject>& subjects);

// One line of the renames text: a built-in subject's number (its id negated)
// and the name and bank the school gives it.
struct AreaRename {
    int64_t number = 0;
    std::string name;
    std::string bank;
    bool operator==(const AreaRename&) const = default;
};
// The lines as BuildSubjectList reads them; a line without a bank keeps the
// built-in bank.
std::vector<AreaRename> ParseAreaRenames(std::string_view renames);
// The renames text with that built-in subject as it now stands: the other
// lines kept in their order, its own line last, and none when its name and
// bank are the built-in ones. Each line is number TAB name TAB bank CR.
std::string RenamesWith(std::string_view renames, const Subject& subject);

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
