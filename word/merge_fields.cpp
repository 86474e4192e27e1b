/*
 * Turns field names into report markup in two steps: a name is cut down to a bare lower-case key,
 * and the key is matched against pronoun forms and then a table of synonyms. Fields from Word's
 * own field instructions are added while a paragraph's runs are read; fields typed as plain text
 * are looked for once its text is complete. Both routes share the lookup, and a name without
 * markup either marks the paragraph as the report's place or stays visible as text.
 */
#include "word/merge_fields.h"

#include <array>

namespace qv::wordlayout {

namespace {

struct Synonyms {
    std::string_view keys; // separated by single spaces
    std::string_view markup;
};

// Keys must be written as MergeFieldKey gives them, lower-case with no spaces, hyphens or
// underscores inside a word, or they never match. Rows are tried from the top and the first with
// the key wins: "Pupil Surname" becomes pupilsurname and gives [surname].
constexpr std::array<Synonyms, 22> kSynonyms{{
    {"forename firstname first givenname preferredname preferredforename pupilforename childforename legalforename "
     "christianname",
     "[forename]"},
    {"knownas", "[knownas]"},
    {"surname lastname last familyname pupilsurname childsurname legalsurname", "[surname]"},
    {"name fullname pupilname studentname childname pupil student child pupilfullname childsname pupilsname",
     "[forename] [surname]"},
    {"class form classname formname tutorgroup reggroup registrationgroup group", "[class]"},
    {"year yeargroup ncyear yr", "[year]"},
    {"teacher classteacher teachername classteachername teachers", "[teacher]"},
    {"head headteacher headteachername principal headname", "[headteacher]"},
    {"deputy deputyhead deputyheadteacher", "[deputy]"},
    {"school schoolname", "[school]"},
    {"date today reportdate datetoday", "[date]"},
    {"dob dateofbirth birthday birthdate", "[dob]"},
    {"age", "[age]"},
    {"upn", "[upn]"},
    {"report reportname term reportperiod", "[report]"},
    {"attendance attendancepercent attendancepercentage attendance%", "[attended%]"},
    {"attended sessionsattended daysattended present", "[attended]"},
    {"possible possiblesessions sessions totalsessions", "[total]"},
    {"absences absent sessionsabsent", "[absences]"},
    {"authorised authorisedabsences authorisedabsence", "[authorised]"},
    {"unauthorised unauthorisedabsences unauthorisedabsence", "[unauthorised]"},
    {"late lates latemarks", "[late]"},
}};

constexpr std::array<std::string_view, 9> kPronouns{"he/she", "she/he", "him/her", "his/her", "her/his",
                                                    "himself/herself", "they", "their", "them"};

// Compares whole words, so "name" isn't found inside "surname". At the last word space is npos,
// and substr then takes all that is left.
bool RowHas(std::string_view keys, std::string_view key)
{
    while (!keys.empty()) {
        size_t space = keys.find(' ');
        if (keys.substr(0, space) == key) return true;
        if (space == std::string_view::npos) break;
        keys.remove_prefix(space + 1);
    }
    return false;
}

bool ContainsAny(const std::string& key, std::initializer_list<std::string_view> words)
{
    for (std::string_view w : words)
        if (key.find(w) != std::string::npos) return true;
    return false;
}

} // namespace

std::string MergeFieldKey(std::string_view name)
{
    std::string key;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z') key += (char)(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '%' || c == '/') key += c;
    }
    return key;
}

std::string MergeFieldMarkup(std::string_view name)
{
    const std::string key = MergeFieldKey(name);
    // Past this point the name holds at least one letter, digit, "%" or "/", so trimmed[0] below
    // exists.
    if (key.empty()) return {};
    // A pronoun keeps its typed capitals ("He/She" gives [He/She]), so the trimmed name goes into
    // the brackets and not the key.
    const std::string trimmed = Trim(name);
    for (std::string_view pronoun : kPronouns)
        if (key == pronoun) return "[" + trimmed + "]";
    const bool capital = trimmed[0] >= 'A' && trimmed[0] <= 'Z';
    if (key == "heorshe") return capital ? "[He/She]" : "[he/she]";
    if (key == "hisorher") return capital ? "[His/Her]" : "[his/her]";
    for (const Synonyms& row : kSynonyms)
        if (RowHas(row.keys, key)) return std::string(row.markup);
    return {};
}

void AddMergeField(WordDocument& document, Paragraph& paragraph, bool& hasText, std::string_view rawName)
{
    const std::string name = Trim(rawName);
    paragraph.fields.push_back(name);
    const std::string markup = MergeFieldMarkup(name);
    if (!markup.empty()) {
        paragraph.text += markup;
        hasText = true;
    } else if (ContainsAny(MergeFieldKey(name), {"comment", "report", "target", "nextstep", "progress"})) {
        // Tried only after the table: "Report" alone has a row and gives [report], while "English
        // Report" has none and marks the report's place.
        paragraph.reportField = true;
    } else {
        document.unknownFields.insert(name);
        // ScanTypedFields meets this span again later, finds no markup for it and leaves it as it
        // is.
        paragraph.text += "\xC2\xAB" + name + "\xC2\xBB";
        hasText = true;
    }
}

void ScanTypedFields(WordDocument& document, Paragraph& paragraph)
{
    struct Pair {
        std::string_view open, close;
        bool listed; // names no markup knows are listed only between << and >>
    };
    std::string& text = paragraph.text;
    for (const Pair pair : {Pair{"\xC2\xAB", "\xC2\xBB", false}, Pair{"<<", ">>", true}}) {
        // Where the next search starts, moved past whatever was just handled so that no span is
        // met twice. In "Dear <<Forename>>," open is 5, close 15 and end 17; the ten characters of
        // [forename] go in at 5 and the search goes on from 15.
        size_t at = 0;
        for (;;) {
            size_t open = text.find(pair.open, at);
            if (open == std::string::npos) break;
            size_t close = text.find(pair.close, open + pair.open.size());
            if (close == std::string::npos) break;
            const std::string name = text.substr(open + pair.open.size(), close - open - pair.open.size());
            const size_t end = close + pair.close.size();
            const std::string markup = MergeFieldMarkup(name);
            if (!markup.empty()) {
                text.replace(open, end - open, markup);
                paragraph.fields.push_back(name);
                at = open + markup.size();
            } else if (ContainsAny(MergeFieldKey(name), {"comment", "report"})) {
                text.erase(open, end - open);
                paragraph.reportField = true;
                at = open;
            } else {
                if (pair.listed) document.unknownFields.insert(name);
                at = end;
            }
        }
    }
}

} // namespace qv::wordlayout
