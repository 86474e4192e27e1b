// Pupils' names kept from AIs: each pupil of the open class written as
// "Pupil N" (N from 1, the pupil's place in the class list) in what goes out,
// and "Pupil N" written back as the pupil's name in what comes back. Whether
// to call them at all (the teacher may allow real names) is the caller's.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "school/school_data.h"

namespace qv::ai {

// Every whole-word occurrence of word in text, in any letter case, becomes
// replacement. A word is bounded by the ends of the text or by characters
// that aren't letters, digits or marks in Unicode terms, so "Anna's",
// "Anna’s", "«ANNA»" and "Anna_" hold Anna but "Annabel" and "Annaé" don't.
// Words of one character are never replaced.
void ReplaceWholeWord(std::string& text, const std::string& word, const std::string& replacement);

// Whole names (forename surname, known-as surname, "surname, forename") of
// every pupil first, then single names, so a pupil written in full becomes
// one "Pupil N"; a name two pupils share goes to the first of them.
std::string HidePupilNames(const std::vector<ReportPupil>& pupils, const std::string& text);

// Each whole-word "Pupil N", 1 <= N <= the class size, becomes that pupil's
// known-as name, or the forename when there is none.
std::string RestorePupilNames(const std::vector<ReportPupil>& pupils, const std::string& text);

// N when the whole text is one pupil's hidden name "Pupil N" of the class,
// else 0: the one pupil it stands for, where the name it comes back as could
// be another's too.
int HiddenPupilNumber(const std::vector<ReportPupil>& pupils, std::string_view text);

} // namespace qv::ai
