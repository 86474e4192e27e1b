// The values of field codes: names, staff, class, attendance, dates and the
// they-forms of pronoun choices. Each works on its arguments alone.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "editor/markup_context.h"

namespace qv::markup {

// The codes that read a value of the context, as both readers know them.
enum class Field {
    Name, Forename, KnownAs, Surname, Upn, Subject, Language, Country, Form, Class, Year, Report,
    School, Sessions, Teachers, Teacher, ClassTeacher, Head, HeadTeacher, Deputy, DeputyHead, Dollar,
    Attended, Authorised, Unauthorised, Late, Absences, Total,
    AttendedPercent, AuthorisedPercent, UnauthorisedPercent, LatePercent, AbsencesPercent,
};

struct FieldName {
    std::string_view name;
    Field field;
};
// Every field code's lower-case name. [alias] is none: only the plain
// substitution knows it.
const std::vector<FieldName>& FieldNames();
// The field a lower-case code name reads, or null.
const Field* FindField(std::string_view lowerName);
// The text of a field; argument is the code's argument ([$,word]). Pupil
// fields read nothing without a pupil.
std::string FieldText(Field field, std::string_view argument, const MarkupContext& context);

// A date when at least ten characters with '-' at 4 and 7 give year >= 1,
// month 1-12 and day 1-31; characters after the tenth are ignored.
bool ParseDate(std::string_view text, int& year, int& month, int& day);
// "date", "dob" or "age" with a lower-case format; empty when it reads nothing.
std::string DateField(std::string_view name, std::string_view format, const MarkupContext& context);
// An attendance code's text ("late", "absences%"...); empty for other names.
std::string AttendanceField(std::string_view name, const Attendance& attendance);
// One decimal, a point as mark, no ".0" and no "-0".
std::string FormatPercent(double value);
// "A", "A and B", "A, B and C".
std::string JoinList(const std::vector<std::string>& names);
// The they-form of a choice ("His/Her" -> "Their") for gender 2, else "".
std::string NeutralPronoun(std::string_view choice, int gender);

} // namespace qv::markup
