// A report to lay out in a test: a style, the layout's parts and the pupil's
// sections, read for a pupil of the demonstration class.
#pragma once
#include <string>
#include <vector>

#include "layout/page_style.h"
#include "layout/parts.h"
#include "output/page_input.h"
#include "school/demo_school.h"
#include "school/school_data.h"
#include "tests/output/pinned_fonts.h"

namespace qv::test {

inline page::Part MakePart(int32_t kind, std::string text = {}, int32_t box = 0)
{
    page::Part part;
    part.kind = kind;
    part.text = std::move(text);
    part.box = box;
    return part;
}

inline Section MakeSection(std::string text)
{
    Section section;
    section.text = std::move(text);
    return section;
}

struct PageCase {
    page::Style style;
    std::vector<page::Part> parts;
    std::vector<Section> sections;
    bool withSections = true;
    bool breakPages = false;
    bool editor = false;
    ReportSetView view = MakeDemoReportSetView();
    render::FontLibrary fonts{PinnedFontFiles()};

    page::Input MakeInput() const
    {
        page::Input input;
        input.style = &style;
        input.parts = &parts;
        input.sections = withSections ? &sections : nullptr;
        input.context.pupil = &view.pupils[0];
        input.context.school = "Oakfield Primary School";
        input.context.reportDate = "2027-07-16";
        input.editor = editor;
        input.breakPages = breakPages;
        return input;
    }

    page::Document LayOut() { return page::LayOutReport(MakeInput(), fonts); }

    // The line height of a style slot's font at its size.
    float LineOf(int slot)
    {
        const page::StyleFont& f = style.fonts[size_t(slot)];
        return fonts.LineHeight(fonts.FontId(f.family, f.bold, f.italic)) * f.size * 4;
    }
};

// The texts of a page's text items, in drawing order, joined.
inline std::string PageText(const page::Page& page)
{
    std::string text;
    for (const page::Item& item : page.items)
        if (item.kind == page::kText)
            text += item.text;
    return text;
}

} // namespace qv::test
