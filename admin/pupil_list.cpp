/*
 * Turns pupil records into the rows, labels and column texts of a list, and holds the small steps
 * around editing one pupil. ListPupils filters with PupilFindText and returns pointers into the
 * caller's vector, so they last only until that vector is changed or reloaded. After a reload,
 * FindSavedPupil gives the id by which to find the pupil again.
 */
#include "admin/pupil_list.h"

#include <algorithm>

#include "admin/teacher_rules.h"
#include "core/text.h"
#include "editor/history.h"

namespace qv {

std::string PupilYearName(int32_t code)
{
    switch (code) {
    case 1: return "Nursery 1";
    case 2: return "Nursery 2";
    case 3: return "Reception";
    default: break;
    }
    if (code <= 0)
        return "Use the class's";
    std::string out = "Year ";
    // Codes 1 to 3 come before Year 1, so code 4 gives "Year 1".
    out += std::to_string(code - 3);
    return out;
}

std::string PupilFindText(const legacy::Student& p)
{
    std::string text = p.forename;
    text += ' ';
    text += p.knownas;
    text += ' ';
    text += p.surname;
    text += ' ';
    text += p.upn;
    return ToLower(std::move(text));
}

std::vector<const legacy::Student*> ListPupils(const std::vector<legacy::Student>& pupils,
    const std::string& filter, int32_t classFilter)
{
    // Both sides are lower-cased, here and in PupilFindText, so letter case doesn't matter.
    const std::string wanted = ToLower(filter);
    struct Keyed {
        std::string key;
        const legacy::Student* pupil;
    };
    // Each key is made once, before sorting, instead of at every comparison.
    std::vector<Keyed> keyed;
    keyed.reserve(pupils.size());
    for (const legacy::Student& p : pupils) {
        if (classFilter != 0 && p.form_id != classFilter)
            continue;
        if (!wanted.empty() && PupilFindText(p).find(wanted) == std::string::npos)
            continue;
        std::string key = p.surname;
        key += ' ';
        key += p.forename;
        keyed.push_back({ToLower(std::move(key)), &p});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    std::vector<const legacy::Student*> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed)
        out.push_back(k.pupil);
    return out;
}

bool IsIsoDate(const std::string& dob) { return dob.size() == 10 && dob[4] == '-' && dob[7] == '-'; }

std::string DobShown(const std::string& dob)
{
    if (dob.size() < 10)
        return "";
    // The fixed positions of YYYY-MM-DD are read from the end backwards; anything after the tenth
    // character, such as a time, is ignored.
    std::string out = dob.substr(8, 2);
    out += '/';
    out += dob.substr(5, 2);
    out += '/';
    out += dob.substr(0, 4);
    return out;
}

const char* PronounsShown(int32_t gender) { return gender == 0 ? "He" : gender == 1 ? "She" : "They"; }

std::string ChangedShown(const std::string& updatedOn, int64_t now)
{
    if (updatedOn.size() < 10 || updatedOn.compare(0, 4, "0000") == 0)
        return "";
    // A negative time stands for a text that gave no usable date, and shows as blank.
    const int64_t when = ServerLocalTime(updatedOn, false);
    return when < 0 ? "" : history::RelativeTime(when, now);
}

std::string PupilRowLabel(const legacy::Student& p)
{
    std::string out = p.surname;
    out += ", ";
    out += p.knownas.empty() ? p.forename : p.knownas;
    return out;
}

std::string PupilDisplayName(const legacy::Student& p)
{
    std::string out = p.knownas.empty() ? p.forename : p.knownas;
    out += ' ';
    out += p.surname;
    return out;
}

legacy::Student NewPupil(int32_t classFilter, int32_t editorClass)
{
    legacy::Student p;
    p.gender = 1;
    // The listed class wins, and an editor class of 0 or below counts as no class.
    p.form_id = classFilter != 0 ? classFilter : editorClass > 0 ? editorClass : 0;
    return p;
}

void CutDob(legacy::Student& p)
{
    if (p.dob.size() > 10)
        p.dob.resize(10);
}

void UpperFirst(std::string& text)
{
    // Only a to z change; the bytes of an accented UTF-8 letter fall outside that range and stay
    // whole.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = char(text[0] - 'a' + 'A');
}

int32_t FindSavedPupil(const std::vector<legacy::Student>& pupils, const legacy::Student& saved)
{
    int32_t found = 0;
    for (const legacy::Student& p : pupils) {
        // An id decides at once. Without one every match is looked at and the highest id kept:
        // rows 40 and 57 with the same names and class give 57.
        if (saved.id != 0) {
            if (p.id == saved.id)
                return p.id;
        } else if (p.forename == saved.forename && p.surname == saved.surname && p.form_id == saved.form_id) {
            found = std::max(found, p.id);
        }
    }
    return found;
}

} // namespace qv
