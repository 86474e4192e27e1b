// The class's pupils in display order, and moving between pupils so that
// the teacher stays on the same subject.
#include "app/app.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "core/text.h"

namespace qv {

std::string SectionUndoKey(int row, int section)
{
    return std::to_string(row) + ":" + std::to_string(section);
}

std::vector<int> App::PupilOrder() const
{
    static constexpr int32_t kAfterEveryClass = 0x100000; // the sort key of pupils in no class
    int sort = std::clamp(settings.pupil_sort, 0, 13);
    bool surnameFirst = sort % 2 == 1;

    struct Key {
        int32_t a = 0;
        int32_t b = 0;
        std::string text2;
        std::string text1;
    };
    std::vector<Key> keys(view.pupils.size());
    for (size_t i = 0; i < view.pupils.size(); i++) {
        const ReportPupil& p = view.pupils[i];
        Key& k = keys[i];
        // ASCII folding only, so names sort the same on every computer.
        std::string name = ToLower(p.knownAs.empty() ? p.forename : p.knownAs);
        std::string surname = ToLower(p.surname);
        k.text1 = surnameFirst ? surname + '\x1F' + name : name + '\x1F' + surname;
        if (sort >= 2 && sort <= 9)
            k.text2 = ToLower(p.app[static_cast<size_t>((sort - 2) / 2)]);
        if (sort == 10 || sort == 11)
            k.a = p.form > 0 ? p.classOrder : kAfterEveryClass;
        if (sort == 12 || sort == 13) {
            if (p.form > 0) {
                k.a = p.year;
                for (const legacy::Form& f : schoolData.forms)
                    if (f.id == p.form) {
                        k.a = f.year;
                        break;
                    }
            } else {
                k.a = kAfterEveryClass;
            }
            k.b = p.classOrder;
        }
    }

    std::vector<int> order(view.pupils.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const Key& l = keys[static_cast<size_t>(x)];
        const Key& r = keys[static_cast<size_t>(y)];
        return std::tie(l.a, l.b, l.text2, l.text1) < std::tie(r.a, r.b, r.text2, r.text1);
    });
    return order;
}

bool App::HasSection(int row, int sectionIndex) const
{
    if (row < 0 || row >= static_cast<int>(view.pupils.size()) || sectionIndex < 0)
        return false;
    return sectionIndex < static_cast<int>(view.LayoutForRow(row).sections.size());
}

int App::ReportSectionIndex(int row, int sectionIndex) const
{
    const ReportLayout& own = view.LayoutForRow(row);
    int count = static_cast<int>(own.sections.size());
    if (sectionIndex < 0 || sectionIndex >= count)
        return -1;
    if (&own == &view.layout)
        return sectionIndex;
    int32_t subject = own.sections[static_cast<size_t>(sectionIndex)].subject;
    for (size_t i = 0; i < view.layout.sections.size(); i++)
        if (view.layout.sections[i].subject == subject)
            return static_cast<int>(i);
    return -1;
}

void App::SelectPupil(int n)
{
    int count = static_cast<int>(view.pupils.size());
    if (count == 0)
        return;
    if (typing.open) {
        CommitTyping();
        typing = TypingState();
    }
    int column = ReportSectionIndex(pupil, section);
    pupilChanged = true;
    pupil = ((n % count) + count) % count;

    if (!selectedPupils.empty()
        && std::find(selectedPupils.begin(), selectedPupils.end(), pupil) == selectedPupils.end())
        selectedPupils.clear();

    int box = view.LayoutBoxFor(pupil, column);
    if (box < 0) {
        int boxes = static_cast<int>(view.LayoutForRow(pupil).sections.size());
        box = boxes == 0 ? 0 : std::clamp(static_cast<int>(section), 0, boxes - 1);
    }
    section = box;
    pageFlag = true;
    undo.canMerge = false;
    // Moving on sends the previous pupil's changes.
    SaveNext();
}

} // namespace qv
