// A laid-out document as JSON: pages with their items, regions with their
// text lines, and the fonts the items name.
#pragma once
#include "core/json.h"
#include "output/font_library.h"
#include "output/page_document.h"

namespace qv::pagetool {

json::Value DocumentJson(const page::Document& document, const render::FontLibrary& fonts);

} // namespace qv::pagetool
