/*
 * Works out the attendance window's changes, list order, CSV figures and texts from what it is
 * passed, keeping no state of its own. CSV rows are written into the same edited map that typed
 * figures live in, so afterwards IsChanged and ChangedPupils treat both alike by comparing edited
 * with saved. ApplyCsvRows is the one function that alters its arguments. Its counts then go to
 * CsvMessage, while the list is built from SortKey for the order and ListName for the words.
 */
#include "import/attendance.h"

#include <algorithm>

#include "core/text.h"
#include "editor/markup_fields.h"

namespace qv::attendance {

namespace {

// Adds a plain s for every count but 1, so 0 gives "0 pupils". The word must be one that takes a
// simple s.
std::string Plural(int n, const char* word)
{
    std::string out = std::to_string(n);
    out += ' ';
    out += word;
    if (n != 1) out += 's';
    return out;
}

// The known-as name, or the forename when there is none.
const std::string& GivenName(const legacy::Student& s) { return s.knownas.empty() ? s.forename : s.knownas; }

} // namespace

bool SameFigures(const Attendance& a, const Attendance& b)
{
    return a.attended == b.attended && a.late == b.late && a.unauthorised == b.unauthorised && a.total == b.total;
}

// A pupil without an edited entry is unchanged, even when saved has one. With no saved entry the
// comparison is against zeros, so an entry that was created but still holds only zeros isn't a
// change.
bool IsChanged(const AttendanceWindow& w, int32_t pupil)
{
    auto e = w.edited.find(pupil);
    if (e == w.edited.end()) return false;
    auto s = w.saved.find(pupil);
    if (s != w.saved.end()) return !SameFigures(e->second, s->second);
    return !SameFigures(e->second, Attendance{});
}

std::vector<int32_t> ChangedPupils(const AttendanceWindow& w)
{
    std::vector<int32_t> out;
    for (const auto& [id, figures] : w.edited)
        if (IsChanged(w, id)) out.push_back(id); // the map keeps ids ascending
    return out;
}

// The cast comes first so that both subtractions are done in 64 bits. Late isn't subtracted: total
// 190, attended 180 and unauthorised 4 leave 6. The result goes negative when attended and
// unauthorised pass the total, as 100 - 90 - 15 = -5.
int64_t Authorised(const Attendance& a) { return int64_t(a.total) - a.attended - a.unauthorised; }

std::string AttendedPercent(const Attendance& a)
{
    if (a.total < 1) return "-";
    return markup::AttendanceField("attended%", a) + "%";
}

std::string ListName(const legacy::Student& s, bool surnameFirst)
{
    std::string out;
    if (surnameFirst) {
        out = s.surname;
        out += ", ";
        out += GivenName(s);
    } else {
        out = GivenName(s);
        out += ' ';
        out += s.surname;
    }
    return out;
}

// Uses the same name parts in the same order as ListName, so the list reads in the order it is
// sorted. Change the two together. Surname "Lee" with given name "Ann" becomes "lee ann", or "ann
// lee" with the forename first.
std::string SortKey(const legacy::Student& s, bool surnameFirst)
{
    std::string key;
    if (surnameFirst) {
        key = s.surname;
        key += ' ';
        key += GivenName(s);
    } else {
        // The name shown, so that a pupil without a known-as name sorts by
        // the forename rather than ahead of everyone.
        key = GivenName(s);
        key += ' ';
        key += s.surname;
    }
    return ToLower(std::move(key));
}

// The pointers returned point into students, so they hold only while that vector lives and isn't
// resized.
std::vector<const legacy::Student*> ListPupils(const std::vector<legacy::Student>& students, bool surnameFirst,
    const std::function<bool(const legacy::Student&)>& keep)
{
    // Each key is built once here, not again at every comparison. The class test runs first, so
    // keep isn't called for a pupil without a class.
    std::vector<std::pair<std::string, const legacy::Student*>> keyed;
    for (const legacy::Student& s : students)
        if (s.form_id != 0 && keep(s)) keyed.emplace_back(SortKey(s, surnameFirst), &s);
    // Compares the keys alone; pupils with equal keys stay in the order students has them.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const legacy::Student*> out;
    for (const auto& k : keyed) out.push_back(k.second);
    return out;
}

// Each row ends in exactly one of read, notFound, leftOut or shared; elsewhere is a part of read.
// Rows are applied in order, so when a UPN comes twice the later row's given figures win and both
// rows count as read.
CsvCounts ApplyCsvRows(const std::vector<imports::AttendanceRow>& rows, const std::vector<legacy::Student>& students,
    int32_t classFilter, const std::function<bool(int32_t form)>& mayOpen, std::map<int32_t, Attendance>& edited)
{
    CsvCounts counts;
    for (const imports::AttendanceRow& row : rows) {
        const std::string upn = ToLower(row.upn);
        const legacy::Student* pupil = nullptr;
        int matches = 0;
        // The search goes on after a match, since a second one must be noticed. Records without a
        // UPN are passed over, so a row with an empty UPN matches nobody and counts as notFound.
        for (const legacy::Student& s : students)
            if (!s.upn.empty() && ToLower(s.upn) == upn) {
                pupil = &s;
                matches++;
            }
        // Two records with one UPN: which pupil the figures are for can't
        // be told, so neither takes them.
        if (matches > 1) {
            counts.shared++;
            continue;
        }
        if (!pupil || pupil->form_id == 0) {
            counts.notFound++;
            continue;
        }
        if (!mayOpen(pupil->form_id)) {
            counts.leftOut++;
            continue;
        }
        // Indexing creates the entry if there is none, so this must stay below the checks above: a
        // row turned away there leaves edited untouched.
        Attendance& a = edited[pupil->id];
        // A figure the row doesn't give keeps its value. With 180 attended and 190 total already
        // there, a row giving only late 3 changes late alone.
        if (row.attended.given) a.attended = row.attended.value;
        if (row.late.given) a.late = row.late.value;
        if (row.unauthorised.given) a.unauthorised = row.unauthorised.value;
        if (row.total.given) a.total = row.total.value;
        counts.read++;
        if (classFilter > 0 && pupil->form_id != classFilter) counts.elsewhere++;
    }
    return counts;
}

// Read 3, elsewhere 1 and notFound 1 give "Read 3 pupils (1 in other classes). Check them, then
// Save. 1 UPN wasn't found." Parts with a zero count are left out, but the opening is there even
// for 0 pupils.
std::string CsvMessage(const CsvCounts& c)
{
    std::string out = "Read ";
    out += Plural(c.read, "pupil");
    if (c.elsewhere > 0) {
        out += " (";
        out += std::to_string(c.elsewhere);
        out += " in other classes)";
    }
    out += ". Check them, then Save.";
    if (c.notFound > 0) {
        out += ' ';
        out += std::to_string(c.notFound);
        out += c.notFound == 1 ? " UPN wasn't found." : " UPNs weren't found.";
    }
    if (c.leftOut > 0) {
        out += ' ';
        out += std::to_string(c.leftOut);
        out += " in classes you can't open were left out.";
    }
    if (c.shared > 0) {
        out += ' ';
        out += std::to_string(c.shared);
        out += c.shared == 1 ? " row was left out: its UPN belongs to more than one pupil."
                             : " rows were left out: their UPNs belong to more than one pupil.";
    }
    return out;
}

// A failure decides the text by itself: savedCount is then ignored, even if some pupils were
// saved.
std::string SavedMessage(const std::string& failure, int savedCount)
{
    std::string out;
    if (!failure.empty()) {
        out = "Not everything was saved (";
        out += failure;
        out += "). Save again to retry.";
        return out;
    }
    out = "Saved attendance for ";
    out += Plural(savedCount, "pupil");
    out += '.';
    return out;
}

std::string CloseQuestion(int changed)
{
    std::string out = std::to_string(changed);
    out += changed == 1 ? " pupil's" : " pupils'";
    out += " attendance changed. Close without saving?";
    return out;
}

std::string CountLine(int changed, int listed)
{
    if (changed > 0) return Plural(changed, "pupil") + " changed (*).";
    return Plural(listed, "pupil") + ".";
}

std::string OverTotalLine(int count)
{
    if (count <= 0) return {};
    std::string out = std::to_string(count);
    out += count == 1 ? " pupil's attended and unauthorised add up to more than the total."
                      : " pupils' attended and unauthorised add up to more than their totals.";
    return out;
}

} // namespace qv::attendance
