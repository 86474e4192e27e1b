/*
 * Builds the starting entries of a new normal or advanced layout and hands them back as plain
 * values.
 */
#include "layout/new_layout.h"

namespace qv::layout {

NormalLayout NewNormalLayout()
{
    NormalLayout layout;
    layout.box = 1;
    Entry front;
    front.Set(0, "F");
    front.SetInt(1, 1);
    Entry pageBreak;
    pageBreak.Set(0, "B");
    layout.entries = {front, pageBreak};
    return layout;
}

std::vector<Entry> NewAdvancedLayout()
{
    Entry surface = NewPart(page::kCustomSurface, 0, 0);
    surface.SetInt(2, 2500);
    // SetText encodes the template, whose commas, colons and line breaks a plain Set would turn
    // into spaces.
    surface.SetText(3, FrontPageTemplates().front());
    return {
        NewPart(page::kHeader, 0, 0), surface, NewPart(page::kFooter, 0, 0),
        NewPart(page::kPageGap, 0, 0), NewPart(page::kHeader, 0, 0), NewPart(page::kFooter, 0, 0),
    };
}

} // namespace qv::layout
