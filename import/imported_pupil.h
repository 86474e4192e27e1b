// One pupil as the import's readers make it, and a reader's whole result.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "server/records.h"

namespace qv::imports {

// Name keys (NameKey) to a gender: 0 he, 1 she, -2 the school's pupils of
// that name disagree.
using LearnedGenders = std::map<std::string, int>;

struct ImportedPupil {
    std::string upn; // upper-cased; "" when the source has none
    std::string forename;
    std::string knownAs;
    std::string surname;
    std::string dob; // "YYYY-MM-DD" or ""
    int gender = -1; // -1 none, 0 he, 1 she, 2 they
    bool genderGuessed = false;
    int classId = 0;
    std::string className; // as the source names it
    std::string yearGroup; // as the source names it
    bool classGuessed = false; // placed by year group
    std::string email;

    // The class the texts name, or the only visible class of their year.
    void PlaceInClass(const std::vector<legacy::Form>& classes);
    void GuessGenderIfNone();
};

struct ImportedPupils {
    std::vector<ImportedPupil> pupils;
    std::string message; // "" on success, else why there are no pupils
    int withoutUpn = 0;
    int classesGuessed = 0;
    int withoutClass = 0;
    int pronounsGuessed = 0;

    // The school's own pupils' genders first, over the built-in guess;
    // genders read from the source are kept.
    void ApplyLearnedGenders(const LearnedGenders& learned);
    void Count();
};

} // namespace qv::imports
