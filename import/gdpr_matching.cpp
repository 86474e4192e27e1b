#include "import/gdpr_matching.h"

#include "core/text.h"
#include "import/gdpr_archive.h"
#include "server/text_helpers.h"

namespace qv::legacy {

namespace {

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

bool AllDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int32_t Mapped(const std::map<int32_t, int32_t>& ids, int32_t id)
{
    auto found = ids.find(id);
    return found == ids.end() ? 0 : found->second;
}

} // namespace

std::string LooseName(std::string_view name) { return ToLower(Trim(name)); }

std::string NormaliseBank(std::string_view bank)
{
    std::vector<std::string> pieces = SplitAt(Trim(bank), ',');
    if (LooseName(pieces[0]) == "languages") {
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
    const std::string bankKey = Trim(subject.bank).empty() ? std::string() : NormaliseBank(subject.bank);
    for (int pass = 0; pass < 2; pass++) {
        const bool wantHidden = (pass == 0) == hidden;
        for (const Subject& s : subjects) {
            std::string own = LooseName(s.name);
            const bool ownHidden = !own.empty() && own[0] == '!';
            if (ownHidden != wantHidden)
                continue;
            if (ownHidden)
                own.erase(0, 1);
            if (own == name && (bankKey.empty() || NormaliseBank(s.bank) == bankKey))
                return s.id;
        }
    }
    return 0;
}

std::string RemapLayoutSubjects(std::string_view sectionlist, int32_t advanced,
                                const std::map<int32_t, int32_t>& subjectIds)
{
    std::string kept;
    std::string_view entries = sectionlist;
    if (advanced == 0 && !entries.empty()) {
        kept = std::string(entries.substr(0, 1));
        entries.remove_prefix(1);
    }
    std::string out = kept;
    bool first = true;
    for (const std::string& raw : SplitAt(entries, ':')) {
        if (!first)
            out += ':';
        first = false;
        std::string entry = Trim(raw);
        std::vector<std::string> fields = SplitAt(entry, ',');
        std::string code = fields[0];
        if (!code.empty() && code[0] == '*')
            code.erase(0, 1);
        size_t field = 0;
        if (advanced == 0) {
            const std::string upper = code.size() == 1 ? std::string(1, char(code[0] & ~0x20)) : code;
            if (upper == "S" || code == "<" || code == ">" || upper == "G")
                field = 1;
        } else if (AllDigits(code)) {
            const int64_t kind = ToInt(code);
            if (kind == 0 || kind == 5 || kind == 6 || kind == 12)
                field = 2;
            else if (kind == 9 || kind == 10)
                field = 3;
        }
        if (field == 0 || field >= fields.size()) {
            out += raw;
            continue;
        }
        const int32_t id = int32_t(ToInt(Trim(fields[field])));
        fields[field] = std::to_string(id < 0 ? id : Mapped(subjectIds, id));
        std::string joined;
        for (size_t k = 0; k < fields.size(); k++) {
            if (k)
                joined += ',';
            joined += fields[k];
        }
        out += joined;
    }
    return out;
}

bool SectionListReadable(std::string_view sectionlist, int32_t advanced)
{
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
        const User* found = nullptr;
        bool byName = false;
        for (const User& own : users)
            if (LooseName(own.login) == LooseName(user.login))
                found = &own;
        if (!found && !Trim(user.fullname).empty())
            for (const User& own : users)
                if (LooseName(own.fullname) == LooseName(user.fullname)) {
                    found = &own;
                    byName = true;
                }
        if (!found || LooseName(found->login) == LooseName(signedIn))
            continue;
        std::vector<std::string> changes;
        if (found->email != user.email)
            changes.push_back("e-mail");
        if (found->students != user.students)
            changes.push_back("pupil rights");
        if (found->access != user.access)
            changes.push_back("access");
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
    for (const Paragraph& p : texts)
        texts_[{p.report_id, p.student_id, p.subject_id}] = &p;
}

const Paragraph* TextIndex::Find(int32_t report, int32_t pupil, int32_t subject) const
{
    auto found = texts_.find({report, pupil, subject});
    return found == texts_.end() ? nullptr : found->second;
}

} // namespace qv::legacy
