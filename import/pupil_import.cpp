/*
 * Works out what sending a row would do, and builds its record and the sentences about the import.
 * The caller gathers the facts first: the number of pupils from PupilsWithUpn and the flag from
 * RepeatedUpns go into both LookOfRow and Sendable, so a change to one's rules usually concerns
 * the other. They differ in two cases: Sendable holds back a row without a UPN unless withoutUpn
 * is set, and passes one with an odd date, which UploadRecord then leaves out.
 */
#include "import/pupil_import.h"

#include "core/text.h"
#include "import/pupil_fields.h"

namespace qv::imports {

std::vector<const legacy::Student*> PupilsWithUpn(const std::vector<legacy::Student>& pupils, const std::string& upn)
{
    std::vector<const legacy::Student*> found;
    const std::string wanted = Trim(upn);
    // Without this, a row that has no UPN would match every pupil who has none.
    if (wanted.empty()) return found;
    for (const legacy::Student& s : pupils) {
        if (EqualsNoCase(Trim(s.upn), wanted)) {
            // The pointers lead into pupils and hold only while that vector is left unchanged. Two
            // are enough to tell a shared UPN from a single match.
            found.push_back(&s);
            if (found.size() == 2) break;
        }
    }
    return found;
}

std::vector<bool> RepeatedUpns(const std::vector<std::string>& upns)
{
    std::vector<std::string> keys;
    keys.reserve(upns.size());
    for (const std::string& upn : upns) keys.push_back(ToLower(Trim(upn)));
    std::vector<bool> repeated(upns.size(), false);
    // Every pair is compared and both rows are marked. An empty key is skipped, or the rows
    // without a UPN would count as repeats of each other.
    for (size_t i = 0; i < keys.size(); i++)
        for (size_t j = i + 1; j < keys.size() && !keys[i].empty(); j++)
            if (keys[i] == keys[j]) repeated[i] = repeated[j] = true;
    return repeated;
}

RowLook LookOfRow(const ImportedPupil& row, bool include, size_t matches, bool mayChange, bool repeated)
{
    // The first test that applies decides, so a row lacking its forename says so even when its UPN
    // is repeated too.
    if (!include) return {RowState::LeftOut, "Left out", 0};
    if (row.forename.empty()) return {RowState::NeedsForename, "Needs a forename", 1};
    // Only a real date in YYYY-MM-DD form comes back from NormaliseDate unchanged: 2005-02-30
    // gives an empty text and 4/3/2005 gives 2005-03-04, so both are flagged.
    if (!row.dob.empty() && row.dob != NormaliseDate(row.dob)) return {RowState::DateOfBirth, "Date of birth?", 1};
    // A UPN two pupils share can't say which one to update.
    if (matches > 1) return {RowState::SharedUpn, "Two pupils have this UPN", 1};
    // Sent as they stand, two rows with one UPN would add two pupils sharing
    // it, or update one pupil twice over.
    if (repeated) return {RowState::RepeatedUpn, "Another row has this UPN", 1};
    if (matches == 1) {
        if (!mayChange) return {RowState::MayNotChange, "You may not change pupils", 1};
        // An update needs neither class nor pronouns, because UploadRecord keeps the pupil's own
        // where the row has none.
        return {RowState::Updates, "Updates a pupil", 0};
    }
    if (row.classId != 0 && row.gender >= 0) {
        const char* text = row.classGuessed && row.genderGuessed ? "New (class, pronouns guessed)"
            : row.classGuessed                                  ? "New (class guessed)"
            : row.genderGuessed                                 ? "New (pronouns guessed)"
                                                                : "New";
        return {RowState::New, text, 0};
    }
    if (row.classId != 0) return {RowState::NeedsPronouns, "New: needs pronouns", 2};
    return {RowState::NeedsClass, "New: needs a class", 2};
}

bool Sendable(const ImportedPupil& row, bool include, size_t matches, bool mayChange, bool withoutUpn, bool repeated)
{
    if (!include || row.forename.empty() || (row.upn.empty() && !withoutUpn)) return false;
    if (matches > 1 || repeated) return false;
    if (matches == 1) return mayChange;
    return row.classId != 0 && row.gender >= 0;
}

std::string ReadSummary(const ImportedPupils& result, const std::string& source)
{
    size_t n = result.pupils.size();
    std::string text = "Read ";
    text += std::to_string(n);
    text += n == 1 ? " pupil from " : " pupils from ";
    text += source;
    text += '.';
    auto add = [&](int count, const std::string& words) {
        if (count <= 0) return;
        text += ' ';
        text += std::to_string(count);
        text += words;
    };
    add(result.withoutUpn, " without a UPN.");
    add(result.pronounsGuessed, " had no pronouns: guessed from the forename (check them).");
    add(result.classesGuessed,
        result.classesGuessed == 1 ? " class was guessed from the year group: check them."
                                   : " classes were guessed from the year group: check them.");
    add(result.withoutClass, " without a class.");
    return text;
}

std::string FinishSummary(int added, int updated, size_t left, const std::string& failure, bool reloaded)
{
    if (added + updated <= 0) {
        std::string text = "Nothing was imported: ";
        // The failure text has to be a clause without its own full stop, because one is added here
        // and below.
        text += failure.empty() ? std::string("new pupils need a class and pronouns") : failure;
        text += '.';
        return text;
    }
    std::string text = "Imported ";
    text += std::to_string(added);
    text += added == 1 ? " new pupil" : " new pupils";
    text += " and updated ";
    text += std::to_string(updated);
    text += '.';
    if (left > 0) {
        text += ' ';
        text += std::to_string(left);
        text += " left in the list";
        if (failure.empty()) {
            text += ": they need a class and pronouns.";
        } else {
            text += ": ";
            text += failure;
            text += '.';
        }
    }
    if (!reloaded) text += " The pupil list couldn't be loaded again.";
    return text;
}

legacy::Student UploadRecord(const ImportedPupil& row, const legacy::Student* existing)
{
    legacy::Student s;
    // A date that isn't in its normal form isn't sent: an existing pupil
    // keeps theirs, a new one has none.
    std::string dob = row.dob == NormaliseDate(row.dob) ? row.dob : std::string();
    if (existing) {
        // The pupil's layout and year are kept, and so is every field the
        // row leaves empty.
        s = *existing;
        auto over = [](std::string& field, const std::string& value) {
            if (!value.empty()) field = value;
        };
        over(s.forename, row.forename);
        over(s.knownas, row.knownAs);
        over(s.surname, row.surname);
        over(s.dob, dob);
        over(s.email, row.email);
        // A gender below 0 and a class of 0 mean that the row doesn't know, so the pupil's own
        // stay.
        if (row.gender >= 0) s.gender = row.gender;
        if (row.classId != 0) s.form_id = row.classId;
    } else {
        s.upn = row.upn;
        s.forename = row.forename;
        s.knownas = row.knownAs;
        s.surname = row.surname;
        s.dob = dob;
        s.email = row.email;
        // Sendable refuses a new pupil whose gender is below 0, so the 0 only fills in for a row
        // that didn't pass it.
        s.gender = row.gender < 0 ? 0 : row.gender;
        s.form_id = row.classId;
    }
    s.dob = s.dob.substr(0, 10);
    // The known-as name is kept whole, only trimmed.
    s.knownas = Trim(s.knownas);
    // An update of a pupil without a known-as name fills it from the forename, the row's if it
    // gave one.
    if (s.knownas.empty()) s.knownas = Trim(s.forename);
    return s;
}

} // namespace qv::imports
