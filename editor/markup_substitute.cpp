/*
 * Replaces field codes in a plain text by running one whole-text pass per code: dates first, then
 * sessions and attendance, then names, and the word choices last if asked for. Each pass works on
 * the result of the ones before, so the order of passes and tables counts: a report name that
 * holds "[school]" has it filled in too, as [school] comes later. Codes match without regard to
 * case, except the four [$,...] words at the start. Values come from DateField and FieldText.
 */
#include "editor/markup_substitute.h"

#include "editor/markup_fields.h"
#include "editor/markup_text.h"
#include "editor/pronouns.h"

namespace qv::markup {

// Each entry must be a name and format that DateField knows, as any other would erase its code
// from the text. Their order is free: the brackets added later keep "[dob,d]" from matching inside
// "[dob,day]".
static const char* const kDateForms[] = {"age", "age,text", "dob,day", "dob,month", "dob,day3", "dob,month3",
    "dob,d", "dob,m", "dob,dd", "dob,mm", "dob,yyyy", "dob,yy", "date,day", "date,month", "date,day3",
    "date,month3", "date,d", "date,m", "date,dd", "date,mm", "date,yyyy", "date,yy", "date,yyyy-1",
    "date,yy-1",
    // Written by the Word template import for a whole date.
    "date", "dob"};

struct NamedField {
    const char* code;
    Field field;
};

static const NamedField kAttendanceCodes[] = {{"[attended]", Field::Attended},
    {"[authorised]", Field::Authorised}, {"[unauthorised]", Field::Unauthorised}, {"[late]", Field::Late},
    {"[absences]", Field::Absences}, {"[total]", Field::Total}, {"[attended%]", Field::AttendedPercent},
    {"[authorised%]", Field::AuthorisedPercent}, {"[unauthorised%]", Field::UnauthorisedPercent},
    {"[late%]", Field::LatePercent}, {"[absences%]", Field::AbsencesPercent}};

static const NamedField kNameCodes[] = {{"[report]", Field::Report}, {"[teachers]", Field::Teachers},
    {"[teacher]", Field::Teacher}, {"[classteacher]", Field::ClassTeacher}, {"[head]", Field::Head},
    {"[headteacher]", Field::HeadTeacher}, {"[deputy]", Field::Deputy}, {"[deputyhead]", Field::DeputyHead},
    {"[school]", Field::School}, {"[form]", Field::Form}, {"[class]", Field::Class}, {"[year]", Field::Year},
    {"[upn]", Field::Upn}, {"[name]", Field::Name}, {"[forename]", Field::Forename},
    {"[knownas]", Field::KnownAs}, {"[alias]", Field::KnownAs}, {"[surname]", Field::Surname}};

static void ResolveChoices(std::string& text, const MarkupContext& context)
{
    const int gender = PronounGender(context);
    size_t from = 0;
    while (from < text.size()) {
        size_t open = text.find('[', from);
        if (open == std::string::npos)
            return;
        size_t close = text.find(']', open);
        if (close == std::string::npos)
            return;
        size_t inner = text.find('[', open + 1);
        // Another '[' before the ']' is taken as the true start. In "[see [he/she]" open moves
        // from 0 to 5, so "he/she" is the choice and "[see " stays.
        if (inner < close)
            open = inner;
        std::string_view inside(text.data() + open + 1, close - open - 1);
        if (!IsWordChoice(inside)) {
            from = close + 1;
            continue;
        }
        std::string_view choice = TrimView(inside);
        std::string value;
        if (choice[0] == '*')
            value = NameForChoice(choice.substr(1), CallName(context));
        else if (choice[0] == '=')
            value = ChoiceItem(choice.substr(1), gender);
        else
            value = ChoiceItem(choice, gender);
        // inside and choice view text and are void after this, so value has to be finished first.
        // The search goes on behind the value, so brackets that came in with it aren't read as a
        // choice.
        text.replace(open, close + 1 - open, value);
        from = open + value.size();
    }
}

std::string SubstituteFields(std::string_view source, const MarkupContext& context, bool resolvePronouns)
{
    std::string text(source);
    if (text.find('[') == std::string::npos)
        return text;

    // These spellings keep their capital, where FieldText would lower the word.
    ReplaceAllExact(text, "[$,Student]", "Student");
    ReplaceAllExact(text, "[$,student]", "student");
    ReplaceAllExact(text, "[$,Form]", "Form");
    ReplaceAllExact(text, "[$,form]", "form");

    for (const char* form : kDateForms) {
        std::string_view entry(form);
        size_t comma = entry.find(',');
        std::string_view name = entry.substr(0, comma);
        std::string_view format = comma == std::string_view::npos ? std::string_view() : entry.substr(comma + 1);
        std::string code;
        code.reserve(entry.size() + 2);
        code.append(1, '[').append(entry).append(1, ']');
        // Looked for first, so that DateField only runs for a code the text holds.
        if (FindNoCase(text, code) != std::string_view::npos)
            ReplaceAllNoCase(text, code, DateField(name, format, context));
    }

    ReplaceAllNoCase(text, "[sessions]", FieldText(Field::Sessions, {}, context));
    for (const NamedField& f : kAttendanceCodes)
        if (FindNoCase(text, f.code) != std::string_view::npos)
            ReplaceAllNoCase(text, f.code, FieldText(f.field, {}, context));
    for (const NamedField& f : kNameCodes)
        if (FindNoCase(text, f.code) != std::string_view::npos)
            ReplaceAllNoCase(text, f.code, FieldText(f.field, {}, context));

    if (resolvePronouns)
        ResolveChoices(text, context);
    return text;
}

} // namespace qv::markup
