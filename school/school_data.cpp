/*
 * Finds the layout a report row uses and maps the main layout's columns onto it, falling back to
 * the main layout when the row names none.
 */
#include "school/school_data.h"

#include <utility>

namespace qv {

void ReportSetView::AddPart(int32_t kind, int32_t box, std::string text)
{
    page::Part part;
    part.kind = kind;
    part.box = box;
    part.text = std::move(text);
    layout.parts.push_back(std::move(part));
}

const ReportLayout& ReportSetView::LayoutForRow(int r) const
{
    if (r < 0 || r >= static_cast<int>(rows.size()))
        return layout;
    int index = rows[static_cast<size_t>(r)].layout;
    if (index < 0 || index >= static_cast<int>(layouts.size()))
        return layout;
    return layouts[static_cast<size_t>(index)];
}

int ReportSetView::LayoutBoxFor(int r, int c) const
{
    if (c < 0 || c >= static_cast<int>(layout.sections.size()))
        return -1;
    const ReportLayout& own = LayoutForRow(r);
    // Compared by address: LayoutForRow returns the main layout itself as its fallback, and then
    // columns match one to one.
    if (&own == &layout)
        return c;
    const ReportSection& wanted = layout.sections[static_cast<size_t>(c)];
    // Subject 0 could pair unrelated sections, so it is never matched.
    if (wanted.subject == 0)
        return -1;
    for (size_t i = 0; i < own.sections.size(); i++)
        if (own.sections[i].subject == wanted.subject && own.sections[i].grid == wanted.grid)
            return static_cast<int>(i);
    return -1;
}

} // namespace qv
