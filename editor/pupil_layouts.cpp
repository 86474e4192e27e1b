/*
 * Words the layout menu and its confirmation, and turns chosen rows into the ids a change is sent
 * for. The texts share WhoText, so one pupil and several are worded alike throughout.
 */
#include "editor/pupil_layouts.h"

namespace qv::editor {

std::string WhoText(size_t pupils) { return pupils == 1 ? "this pupil" : std::to_string(pupils) + " pupils"; }

// The report's name is used only for a past set.
std::string LayoutQuestion(size_t pupils, bool past, const std::string& reportName, const std::string& description)
{
    if (past)
        return "Set the report of " + WhoText(pupils) + " in " + reportName + " to the " + description + " layout?";
    return "Set " + WhoText(pupils) + " to " + description + " layout?";
}

std::string SetLayoutTip(size_t pupils)
{
    return "The layout " + WhoText(pupils) + " use" + (pupils == 1 ? "s" : "") + " from now on, instead of the class's.";
}

// The reader has already taken a hidden layout's "!" off its name.
bool LayoutHidden(const legacy::Profile& profile) { return profile.hidden; }

std::string LayoutName(const legacy::Profile& profile) { return profile.name; }

std::string LayoutMenuLabel(const legacy::Profile& profile)
{
    // A hidden layout "Infants" with id 7 becomes "Infants  (hidden)##7".
    return LayoutName(profile) + (LayoutHidden(profile) ? "  (hidden)" : "") + "##" + std::to_string(profile.id);
}

std::string LayoutDescription(const legacy::Profile& profile)
{
    std::string quoted = "\"";
    quoted += LayoutName(profile);
    quoted += '"';
    return quoted;
}

std::vector<int32_t> StudentItems(const ReportSetView& view, const std::vector<int>& rows)
{
    std::vector<int32_t> items;
    // An id of 0 means the pupil has none. With students 11, 0 and 13, rows {2, 1, 0} give {13,
    // 11}, so a place in the result needn't match one in rows.
    for (int r : rows)
        if (r >= 0 && size_t(r) < view.pupils.size() && view.pupils[size_t(r)].student != 0)
            items.push_back(view.pupils[size_t(r)].student);
    return items;
}

std::vector<int32_t> DocumentItems(const ReportSetView& view, const std::vector<int>& rows)
{
    std::vector<int32_t> items;
    // The same row numbers index view.rows here, not view.pupils, and each list is checked against
    // its own size.
    for (int r : rows)
        if (r >= 0 && size_t(r) < view.rows.size() && view.rows[size_t(r)].document != 0)
            items.push_back(view.rows[size_t(r)].document);
    return items;
}

} // namespace qv::editor
