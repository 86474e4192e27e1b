// The small rules that turn an import's texts into what the program stores:
// dates, capitalised names, genders, year numbers and the school's class.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "import/imported_pupil.h"
#include "server/records.h"

namespace qv::imports {

// "YYYY-MM-DD", or "" when the text is no real date. Read day first, except
// that a four-digit first piece is the year (2005/03/04).
std::string NormaliseDate(std::string_view text);
// Capitals after spaces, apostrophes and hyphens; mc: "mcdonald" gives McDonald.
std::string TidyName(std::string_view name, bool mc);
// By the first letter: b h m he, f g s she, t they; else -1.
int ReadGender(std::string_view text);
bool IsGenderWord(std::string_view text);
// From the built-in first names: 0, 1 or -1.
int GuessGender(std::string_view forename);
// Lower-cased, cut before the first space or hyphen.
std::string NameKey(std::string_view name);
LearnedGenders LearnGenders(const std::vector<legacy::Student>& pupils);
std::string RemoveSpaces(std::string_view text);
// -2 and -1 nursery, 0 reception, N year N; -99 no year group.
int YearNumber(std::string_view text);
// The first visible class the texts name; 0 when none.
int MatchClass(std::string_view className, std::string_view yearText, const std::vector<legacy::Form>& classes);

} // namespace qv::imports
