/*
 * Turns a sort number and the pupil records into row order, shown names and the colour of a
 * report's mark. PupilSortName and SortPupils each decode the number for themselves, so a change
 * to its layout must be made in both. Sorting builds one key per pupil, then orders row indexes
 * and leaves the pupils where they are. For the mark, sections are counted first and the counts
 * then pick a state colour.
 */
#include "editor/pupil_list.h"

#include <algorithm>
#include <tuple>

#include "core/text.h"

namespace qv {

// Odd values put the surname first. 2 to 9 are two values per record: 5 is odd and (5 - 2) / 2 is
// 1, giving "Writing, then surname, forename".
std::string PupilSortName(int value)
{
    static const char* const records[] = {"Reading", "Writing", "Spelling", "Mathematics"};
    value = std::clamp(value, 0, 13);
    bool surnameFirst = value % 2 == 1;
    if (value <= 1)
        return surnameFirst ? "Surname, Forename" : "Forename, Surname";
    std::string order = surnameFirst ? "surname, forename" : "forename, surname";
    if (value <= 9)
        return std::string(records[(value - 2) / 2]) + ", then " + order;
    return (value <= 11 ? "Class, then " : "Year, then ") + order;
}

} // namespace qv

namespace qv::editor {

// The reference points into the pupil, so it lasts only as long as that pupil does.
const std::string& FirstName(const ReportPupil& pupil)
{
    return pupil.knownAs.empty() ? pupil.forename : pupil.knownAs;
}

std::string ShownName(const ReportPupil& pupil, bool surnameFirst)
{
    return surnameFirst ? pupil.surname + ", " + FirstName(pupil) : FirstName(pupil) + " " + pupil.surname;
}

std::vector<int> SortPupils(const std::vector<ReportPupil>& pupils, const std::vector<legacy::Form>& forms, int sort)
{
    static constexpr int32_t kAfterEveryClass = 0x100000; // the sort key of pupils in no class
    sort = std::clamp(sort, 0, 13);
    bool surnameFirst = sort % 2 == 1;

    struct Key {
        int32_t a = 0;
        int32_t b = 0;
        std::string record;
        std::string name;
    };
    // Fields the chosen sort does not fill keep their defaults and tie, which leaves the decision
    // to the next field.
    std::vector<Key> keys(pupils.size());
    for (size_t i = 0; i < pupils.size(); i++) {
        const ReportPupil& p = pupils[i];
        Key& k = keys[i];
        // ASCII folding only, so names sort the same on every computer; the
        // unit separator sorts a surname before a longer one it begins.
        std::string first = ToLower(FirstName(p));
        std::string surname = ToLower(p.surname);
        // With the separator "Lee, Zoe" comes before "Leeson, Amy"; run together, "leezoe" would
        // fall after "leesonamy".
        k.name = surnameFirst ? surname + '\x1F' + first : first + '\x1F' + surname;
        if (sort >= 2 && sort <= 9)
            k.record = ToLower(p.app[static_cast<size_t>((sort - 2) / 2)]);
        if (sort == 10 || sort == 11)
            k.a = p.form > 0 ? p.classOrder : kAfterEveryClass;
        if (sort == 12 || sort == 13) {
            k.a = kAfterEveryClass;
            if (p.form > 0) {
                k.a = p.year;
                // The year held by the class replaces the pupil's own, which stays only when no
                // form has the id.
                for (const legacy::Form& f : forms)
                    if (f.id == p.form) {
                        k.a = f.year;
                        break;
                    }
            }
            // Set for pupils in no class too, so they keep their class place among themselves.
            k.b = p.classOrder;
        }
    }

    std::vector<int> order(pupils.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const Key& l = keys[static_cast<size_t>(x)];
        const Key& r = keys[static_cast<size_t>(y)];
        return std::tie(l.a, l.b, l.record, l.name) < std::tie(r.a, r.b, r.record, r.name);
    });
    return order;
}

SectionCounts CountSections(const std::vector<Section>& sections)
{
    SectionCounts counts;
    counts.total = static_cast<int>(sections.size());
    for (const Section& s : sections) {
        if (s.state == SectionState::Finished)
            counts.finished++;
        if (s.state != SectionState::Empty)
            counts.touched++;
    }
    return counts;
}

uint32_t StateMarkColour(const SectionCounts& counts)
{
    // Tested first, because with no sections both counts are 0 and the touched test would give
    // red.
    if (counts.finished == counts.total)
        return StateColour(SectionState::Finished);
    return StateColour(counts.touched != 0 ? SectionState::Started : SectionState::Empty);
}

uint32_t StateColour(SectionState state)
{
    switch (state) {
    case SectionState::Finished: return 0x28AA5A;
    case SectionState::Started: return 0xF0AA28;
    default: return 0xC83C3C;
    }
}

const char* StateName(SectionState state)
{
    switch (state) {
    case SectionState::Finished: return "Finished";
    case SectionState::Started: return "Started";
    default: return "Not started";
    }
}

} // namespace qv::editor
