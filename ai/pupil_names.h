// Pupils' names kept from AIs: each pupil of the open class written as
// "Pupil N" (N from 1, the pupil's place in the class list) in what goes out,
// and "Pupil N" written back as the pupil's name in what comes back. Whether
// to call them at all (the teacher may allow real names) is the caller's.
#pragma once
#include <string>
#include <vector>

#include "school/school_data.h"

namespace qv::ai {

// Every whole-word occurrence of word in text becomes replacement. A word is
// bounded by the ends of the text or by ASCII bytes other than letters and
// digits, so "Anna's" holds Anna but "Annabel" and Anna followed by a
// non-ASCII letter don't. Words shorter than 2 bytes are never replaced.
void ReplaceWholeWord(std::string& text, const std::string& word, const std::string& replacement);

// Whole names (forename surname, known-as surname, "surname, forename") of
// every pupil first, then single names, so a pupil written in full becomes
// one "Pupil N"; a name two pupils share goes to the first of them.
std::string HidePupilNames(const std::vector<ReportPupil>& pupils, const std::string& text);

// Each whole-word "Pupil N", 1 <= N <= the class size, becomes that pupil's
// known-as name, or the forename when there is none.
std::string RestorePupilNames(const std::vector<ReportPupil>& pupils, const std::string& text);

} // namespace qv::ai
