// What a new layout starts as: a front page, then one empty page.
#pragma once
#include <vector>

#include "layout/parts.h"
#include "layout/section_list.h"

namespace qv::layout {

// Square boxes, the first front page and a page break ("1F,1:B").
NormalLayout NewNormalLayout();

// Header, the first front page on a Custom surface 2500 high, Footer, Page
// gap, Header, Footer.
std::vector<Entry> NewAdvancedLayout();

} // namespace qv::layout
