// What a pupil's cached pages were laid out from, as a short text: when it
// differs, the pages are laid out again.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "school/school_data.h"

namespace qv::editor {

// The zoom as "%f", then view (whatever else the pages show: the settings
// drawn on them, the layout, the pictures), then for each section the hash
// of its text, its grade, its text size and its state.
std::string PageCacheKey(float zoom, std::string_view view, const std::vector<Section>& sections);

} // namespace qv::editor
