// How the GDPR import finds the file's records among this school's: by
// names, never by ids, so that importing a file twice updates rather than
// duplicates.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "server/records.h"

namespace qv::legacy {

// Trimmed and lower-cased: names match loosely in this form.
std::string LooseName(std::string_view name);

// A bank text compared loosely: "languages" banks always have three pieces
// (English and United Kingdom filling empty ones), then lower-cased.
std::string NormaliseBank(std::string_view bank);

// The id of the first of subjects with the subject's name and, when it has
// one, bank; visible subjects come before hidden ones ('!' first), and a
// hidden subject of the file is matched without its '!' too, the hidden
// ones first. 0 when none.
int32_t MatchSubject(const Subject& subject, const std::vector<Subject>& subjects);

// Whether a layout's section list reads as one: no control characters, a
// normal layout's box digit first, and a code in every entry.
bool SectionListReadable(std::string_view sectionlist, int32_t advanced);

// By UPN when either has one, else by names and date of birth.
bool SamePupil(const Student& a, const Student& b);

// The text with every '|' removed.
std::string RemoveBars(std::string_view text);

struct GdprArchive;
// This school's teacher that a teacher of the file is: the last with the
// same login, else the last with the same full name (*byName then set);
// null for none.
const User* MatchGdprTeacher(const User& user, const std::vector<User>& users, bool* byName = nullptr);
// The logins, trimmed and lower-cased, of the file's teachers the import
// would add as new: found here neither by login nor by full name.
std::vector<std::string> NewGdprTeacherLogins(const GdprArchive& archive, const std::vector<User>& users);

// What the school server is known to refuse before an import sends
// anything: who is signed in, the pupil rights it would use, and the new
// teachers' usernames another licence still holds (logins are unique on
// the server).
struct GdprImportNeeds {
    bool administrator = false;
    bool mayAddPupils = false, mayChangePupils = false;
    int newPupils = 0, changedPupils = 0;
    std::string fileLicence;
    std::vector<std::string> takenLogins;
};
// The sentence that stops the import before its first write; empty when
// nothing known stands in its way.
std::string GdprImportRefusal(const GdprImportNeeds& needs);
// What the import would change of this school's teachers, one line each:
// those whose e-mail, pupil rights or access differ from the file's, and
// those found by full name alone. The signed-in teacher and the file's
// administrator are left out, as the import leaves them.
std::vector<std::string> TeachersOverwritten(const GdprArchive& archive, const std::vector<User>& users,
                                             const std::string& signedIn);

// This school's report texts by report set, pupil and subject; the last of
// several with the same three wins.
class TextIndex {
public:
    explicit TextIndex(const std::vector<Paragraph>& texts);
    const Paragraph* Find(int32_t report, int32_t pupil, int32_t subject) const;

private:
    std::map<std::tuple<int32_t, int32_t, int32_t>, const Paragraph*> texts_;
};

} // namespace qv::legacy
