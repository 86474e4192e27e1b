#include "school/class_picker.h"

#include <algorithm>

#include "core/text.h"

namespace qv {

std::string ClassDisplayName(const legacy::Form& form)
{
    return form.name.starts_with('!') ? form.name.substr(1) : form.name;
}

bool ClassNameLess(const legacy::Form& a, const legacy::Form& b)
{
    return ToLower(ClassDisplayName(a)) < ToLower(ClassDisplayName(b));
}

std::map<int32_t, int> PupilCounts(const SchoolData& data, int32_t report)
{
    std::map<int32_t, int> counts;
    if (report == data.details.report) {
        for (const legacy::Student& s : data.students) counts[s.form_id]++;
        return counts;
    }
    std::map<int32_t, int32_t> classOf; // the last pupil with each id
    for (const legacy::Student& s : data.students) classOf[s.id] = s.form_id;
    for (const legacy::Document& d : data.documents) {
        if (d.report_id != report) continue;
        auto pupil = classOf.find(d.student_id);
        counts[d.form_id != 0 ? d.form_id : (pupil != classOf.end() ? pupil->second : 0)]++;
    }
    return counts;
}

std::vector<OfferedClass> OfferedClasses(const SchoolData& data, int32_t report, int32_t ownForm,
                                         const std::function<bool(int32_t form)>& mayOpen)
{
    bool current = report == data.details.report;
    std::map<int32_t, int> counts = PupilCounts(data, report);
    std::vector<const legacy::Form*> forms;
    for (const legacy::Form& f : data.forms) {
        bool counted = counts.count(f.id) != 0;
        if ((current ? !f.hidden : counted) && mayOpen(f.id)) forms.push_back(&f);
    }
    std::stable_sort(forms.begin(), forms.end(),
                     [](const legacy::Form* a, const legacy::Form* b) { return ClassNameLess(*a, *b); });
    std::vector<OfferedClass> offered;
    for (const legacy::Form* f : forms) {
        OfferedClass item;
        item.id = f->id;
        auto count = counts.find(f->id);
        item.count = count != counts.end() ? count->second : 0;
        item.label = ClassDisplayName(*f) + "  (" + std::to_string(item.count) + ")";
        if (f->id == ownForm) item.label += "  - yours";
        if (f->hidden) item.label += "  (deleted)";
        offered.push_back(std::move(item));
    }
    return offered;
}

int32_t ReportSetIndex(const SchoolData& data, int32_t report)
{
    int32_t index = 0;
    for (const legacy::Report& r : data.reports) {
        if (r.hidden) continue;
        if (r.id == report) return index;
        index++;
    }
    return 0;
}

} // namespace qv
