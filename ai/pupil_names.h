// Pupils' names kept from AIs: each pupil of the open class written as
// "Pupil N" (N from 1, the pupil's place in the class list) in what goes out,
// and "Pupil N" written back as the pupil's name in what comes back. Whether
// to call them at all (the teacher may allow real names) is the caller's.
#pragma once
#include <functional>
#include <set>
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

// Whether a word, lower-cased, is an ordinary word of the language (one of
// the built-in list's or the spelling dictionary's).
using OrdinaryWord = std::function<bool(std::string_view lowerWord)>;

// Whole names (forename surname, known-as surname, "surname, forename") of
// every pupil first, then single names, so a pupil written in full becomes
// one "Pupil N"; a name two pupils share goes to the first of them. Names
// compare with apostrophes and hyphens of any form alike, accented letters as
// the plain letter ("Chloe" for Chloé, "Ibrahim" for İbrahim) and soft
// hyphens left out. A name that is also an ordinary word ("Will",
// "Good") is hidden where it stands as a name: capitalised, or in capitals;
// "will" and "good" stay, so the text isn't garbled.
std::string HidePupilNames(const std::vector<ReportPupil>& pupils, const std::string& text,
    const OrdinaryWord& ordinary = {});

// Each whole-word "Pupil N", 1 <= N <= the class size, becomes that pupil's
// known-as name, or the forename when there is none. With only, just the
// numbers in it: the placeholders the program wrote in what it sent.
// With found, nothing is written and the numbers seen are collected.
std::string RestorePupilNames(const std::vector<ReportPupil>& pupils, const std::string& text,
    const std::set<int>* only = nullptr, std::set<int>* found = nullptr);

// The pupils' numbers that stand in the text as "Pupil N".
std::set<int> HiddenPupilNumbers(const std::vector<ReportPupil>& pupils, const std::string& text);

// N when the whole text is one pupil's hidden name "Pupil N" of the class,
// else 0: the one pupil it stands for, where the name it comes back as could
// be another's too.
int HiddenPupilNumber(const std::vector<ReportPupil>& pupils, std::string_view text);

} // namespace qv::ai
