/*
 * Pairs a GDPR archive's records with this school's by loosely compared text, and works out from
 * the pairs what an import would overwrite, add or be stopped by. LooseName gives the form in
 * which names and logins are compared, so a change to it shifts the subject, pupil and teacher
 * matching together. MatchGdprTeacher decides for both TeachersOverwritten and
 * NewGdprTeacherLogins, which keeps the warning and the list of new logins in step. Nothing here
 * alters the records, and the pointers handed back point into the caller's vectors.
 */
#include "import/gdpr_matching.h"

#include "core/text.h"
#include "editor/markup_fields.h"
#include "import/gdpr_archive.h"
#include "server/subjects.h"
#include "server/text_helpers.h"

namespace qv::legacy {

namespace {

// Keeps empty pieces: "a::b" gives "a", "" and "b". Empty text gives one empty piece, so the
// result is never empty and NormaliseBank can read pieces[0] unchecked.
std::vector<std::string> SplitAt(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        pieces.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return pieces;
        start = end + 1;
    }
}

} // namespace

std::string LooseName(std::string_view name) { return ToLower(Trim(name)); }

std::string NormaliseBank(std::string_view bank)
{
    std::vector<std::string> pieces = SplitAt(Trim(bank), ',');
    if (LooseName(pieces[0]) == "languages") {
        // Cuts pieces past the third as well as adding missing ones, so "Languages" alone becomes
        // "languages,english,united kingdom".
        pieces.resize(3);
        if (Trim(pieces[1]).empty())
            pieces[1] = "English";
        if (Trim(pieces[2]).empty())
            pieces[2] = "United Kingdom";
        return ToLower(Trim(pieces[0]) + "," + Trim(pieces[1]) + "," + Trim(pieces[2]));
    }
    return ToLower(Trim(bank));
}

int32_t MatchSubject(const Subject& subject, const std::vector<Subject>& subjects)
{
    std::string name = LooseName(subject.name);
    const bool hidden = !name.empty() && name[0] == '!';
    if (hidden)
        name.erase(0, 1);
    // A blank bank leaves the key empty, and the test below then accepts a subject of any bank.
    const std::string bankKey = Trim(subject.bank).empty() ? std::string() : NormaliseBank(subject.bank);
    const std::vector<const Subject*> order = SubjectsByPreference(subjects);
    // A hidden subject of the file looks among the hidden ones first.
    for (int pass = hidden ? 0 : 1; pass < 2; pass++) {
        for (const Subject* s : order) {
            std::string own = LooseName(s->name);
            const bool ownHidden = !own.empty() && own[0] == '!';
            // Pass 0 sees hidden subjects only, pass 1 sees all of them with the '!' taken off. So
            // "!French" tries a hidden "french" before a visible one, while "French" starts at
            // pass 1 and can still end on a hidden one.
            if (pass == 0 && !ownHidden)
                continue;
            if (ownHidden)
                own.erase(0, 1);
            if (own == name && (bankKey.empty() || NormaliseBank(s->bank) == bankKey))
                return s->id;
        }
    }
    return 0;
}

bool SectionListReadable(std::string_view sectionlist, int32_t advanced)
{
    // The cast matters: where char is signed, the bytes of an accented UTF-8 letter are negative
    // and would be refused as control characters.
    for (char c : sectionlist)
        if ((unsigned char)c < 0x20 || c == 0x7F)
            return false;
    if (advanced == 0) {
        if (sectionlist.empty())
            return true;
        if (sectionlist[0] < '0' || sectionlist[0] > '9')
            return false;
        sectionlist.remove_prefix(1);
    }
    if (Trim(sectionlist).empty())
        return true;
    // "1intro,x:*body" has lost its digit by now and gives the codes "intro" and "body". "1a::b"
    // is refused because its middle entry has no code, and so is a list ending in ':'.
    for (const std::string& entry : SplitAt(sectionlist, ':')) {
        std::string code = Trim(entry.substr(0, entry.find(',')));
        if (!code.empty() && code[0] == '*')
            code.erase(0, 1);
        if (code.empty())
            return false;
    }
    return true;
}

bool SamePupil(const Student& a, const Student& b)
{
    const std::string upnA = LooseName(a.upn), upnB = LooseName(b.upn);
    if (upnA.empty() && upnB.empty())
        return LooseName(a.forename) == LooseName(b.forename) && LooseName(a.surname) == LooseName(b.surname)
            && LooseName(a.knownas) == LooseName(b.knownas) && a.dob == b.dob;
    // An empty UPN against a filled one is unequal, so such pupils count as different even if
    // their names and birth dates agree.
    return upnA == upnB;
}

std::string RemoveBars(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != '|')
            out += c;
    return out;
}

const User* MatchGdprTeacher(const User& user, const std::vector<User>& users, bool* byName)
{
    const User* found = nullptr;
    // There is no break on a match, so a later duplicate replaces an earlier one; the name loop
    // below works the same way.
    for (const User& own : users)
        if (LooseName(own.login) == LooseName(user.login))
            found = &own;
    if (byName)
        *byName = false;
    // Blank full names are kept out, or two teachers with no name entered would count as the same.
    if (!found && !Trim(user.fullname).empty())
        for (const User& own : users)
            if (LooseName(own.fullname) == LooseName(user.fullname)) {
                found = &own;
                if (byName)
                    *byName = true;
            }
    return found;
}

// The teachers of this school whose e-mail, pupil rights or access the file
// would change, and those found by full name alone, as the teachers stage
// finds them.
std::vector<std::string> TeachersOverwritten(const GdprArchive& archive, const std::vector<User>& users,
                                             const std::string& signedIn)
{
    std::vector<std::string> lines;
    for (const User& user : archive.users) {
        if (LooseName(user.login) == archive.licence)
            continue;
        bool byName = false;
        const User* found = MatchGdprTeacher(user, users, &byName);
        if (!found || LooseName(found->login) == LooseName(signedIn))
            continue;
        std::vector<std::string> changes;
        if (found->email != user.email)
            changes.push_back("e-mail");
        if (found->students != user.students)
            changes.push_back("pupil rights");
        if (found->access != user.access)
            changes.push_back("access");
        // Goes in before the empty test, so a teacher found by name is listed even when no field
        // differs.
        if (byName)
            changes.insert(changes.begin(), "found by full name only");
        if (changes.empty())
            continue;
        std::string line = found->fullname.empty() ? found->login : found->fullname;
        line += " (" + found->login + "): ";
        for (size_t k = 0; k < changes.size(); k++)
            line += (k ? ", " : "") + changes[k];
        lines.push_back(line);
    }
    return lines;
}


TextIndex::TextIndex(const std::vector<Paragraph>& texts)
{
    // The map keeps addresses, not copies: the vector must outlive the index and must not grow or
    // be reordered meanwhile.
    for (const Paragraph& p : texts)
        texts_[{p.report_id, p.student_id, p.subject_id}] = &p;
}

const Paragraph* TextIndex::Find(int32_t report, int32_t pupil, int32_t subject) const
{
    auto found = texts_.find({report, pupil, subject});
    return found == texts_.end() ? nullptr : found->second;
}

std::vector<std::string> NewGdprTeacherLogins(const GdprArchive& archive, const std::vector<User>& users)
{
    std::vector<std::string> logins;
    for (const User& user : archive.users)
        if (LooseName(user.login) != archive.licence && !LooseName(user.login).empty() && !MatchGdprTeacher(user, users))
            logins.push_back(LooseName(user.login));
    return logins;
}

std::string GdprImportRefusal(const GdprImportNeeds& needs)
{
    if (!needs.administrator)
        return "Only the school's administrator, signed in and online, can import a school, so nothing was imported.";
    // A missing right refuses the import only if it would be used: with newPupils at 0,
    // mayAddPupils may be false. The checks run in order and the first that fails gives the
    // sentence.
    if ((needs.newPupils > 0 && !needs.mayAddPupils) || (needs.changedPupils > 0 && !needs.mayChangePupils))
        return "The school server won't let this account add or change pupils, so nothing was imported: give it "
               "the pupil rights in Admin, then import again.";
    if (!needs.takenLogins.empty()) {
        const std::string names = markup::JoinList(needs.takenLogins);
        const bool one = needs.takenLogins.size() == 1;
        return std::string("Nothing was imported: the ") + (one ? "username " : "usernames ") + names
             + (one ? " is" : " are") + " still in use at the licence '" + needs.fileLicence
             + "' on the school server, and a username can belong to one school only. Delete "
             + (one ? "that teacher" : "those teachers") + " there (or give them other usernames), then import again.";
    }
    return {};
}

} // namespace qv::legacy
