/*
 * Turns a quick choice into one flag per pupil row, carries the flags over when the class's pupils
 * change, and works out the section and the texts for writing to the chosen pupils. ChoosePupils
 * makes the flags, and FollowPupils later moves them by student id, keeping the parallel students
 * list in step. ChosenRows, PupilNumbers and PreviewPupil only read them.
 */
#include "editor/group_writer.h"

#include <algorithm>
#include <map>

#include "editor/manager_table.h"

namespace qv::editor {

std::vector<char> ChoosePupils(const ReportSetView& view, int column, GroupChoice choice)
{
    std::vector<char> chosen(view.pupils.size(), 0);
    for (size_t r = 0; r < chosen.size(); r++) {
        const ReportPupil& p = view.pupils[r];
        int box = -1;
        // Looked up for All and None too, so view.rows must reach as far as view.pupils. Where the
        // pupil lacks the section s is null, and the choices that test s leave the pupil out.
        const Section* s = SectionFor(view, int(r), column, box);
        bool yes = false;
        switch (choice) {
        case GroupChoice::All: yes = true; break;
        case GroupChoice::None: break;
        case GroupChoice::NotStarted: yes = s && s->text.empty(); break;
        case GroupChoice::Boys: yes = p.gender == 0; break;
        case GroupChoice::Girls: yes = p.gender == 1; break;
        case GroupChoice::Below: yes = s && s->assessment == Assessment::Below; break;
        case GroupChoice::At: yes = s && s->assessment == Assessment::At; break;
        case GroupChoice::Above: yes = s && s->assessment == Assessment::Above; break;
        }
        chosen[r] = yes ? 1 : 0;
    }
    return chosen;
}

void FollowPupils(std::vector<char>& chosen, std::vector<int32_t>& students, const std::vector<ReportPupil>& pupils)
{
    std::vector<int32_t> now(pupils.size());
    for (size_t r = 0; r < pupils.size(); r++)
        now[r] = pupils[r].student;
    // Entries chosen without their pupils' ids belong to the class as it is.
    for (size_t r = students.size(); r < chosen.size(); r++)
        students.push_back(r < now.size() ? now[r] : 0);
    chosen.resize(students.size(), 0);
    if (now == students)
        return;
    auto zero = [](int32_t id) { return id == 0; };
    if (std::all_of(now.begin(), now.end(), zero) && std::all_of(students.begin(), students.end(), zero)) {
        // The demonstration school's pupils have no ids: they keep their places.
        chosen.resize(now.size(), 0);
        students = std::move(now);
        return;
    }
    // From here ids decide, not places: students {5, 6, 7} with chosen {0, 1, 1} and a class now
    // {7, 8, 6} gives {1, 0, 1}. Id 0 is left out, since several pupils may share it.
    std::map<int32_t, char> was;
    for (size_t r = 0; r < students.size(); r++)
        if (students[r] != 0 && chosen[r])
            was[students[r]] = 1;
    chosen.assign(now.size(), 0);
    for (size_t r = 0; r < now.size(); r++)
        if (now[r] != 0 && was.count(now[r]))
            chosen[r] = 1;
    students = std::move(now);
}

int WritableSection(const ReportSetView& view, int column)
{
    const std::vector<ReportSection>& sections = view.layout.sections;
    const int count = static_cast<int>(sections.size());
    // Checked before the clamp, whose upper bound would otherwise be -1, below its lower one,
    // which std::clamp doesn't allow.
    if (count == 0)
        return 0;
    column = std::clamp(column, 0, count - 1);
    for (int tried = 0; tried < count; tried++) {
        int c = (column + tried) % count;
        if (!sections[size_t(c)].grid)
            return c;
    }
    return column;
}

std::vector<int> ChosenRows(const std::vector<char>& chosen)
{
    std::vector<int> rows;
    for (size_t r = 0; r < chosen.size(); r++)
        if (chosen[r])
            rows.push_back(static_cast<int>(r));
    return rows;
}

std::string PupilNumbers(const std::vector<char>& chosen)
{
    std::string numbers;
    for (int r : ChosenRows(chosen)) {
        if (!numbers.empty())
            numbers += ',';
        numbers += std::to_string(r + 1);
    }
    return numbers;
}

int PreviewPupil(const std::vector<char>& chosen, const std::vector<int>& order)
{
    for (int r : order)
        if (r >= 0 && size_t(r) < chosen.size() && chosen[size_t(r)])
            return r;
    return -1;
}

std::string WriteLabel(int pupils)
{
    // ImGui takes the id only from what follows "###", so the button stays the same one while the
    // number changes.
    return "Write for " + std::to_string(pupils) + " pupil" + (pupils == 1 ? "" : "s") + "###gwwrite";
}

} // namespace qv::editor
