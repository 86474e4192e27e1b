// What a pupil's cached pages were laid out from, as a short text: when it
// differs, the pages are laid out again.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "school/school_data.h"

namespace qv::editor {

// The zoom as "%f", then view (whatever else the pages show: the settings
// drawn on them, the layout, the pictures), then for each section the hash
// of its text, its grade, its text size and its state.
std::string PageCacheKey(float zoom, std::string_view view, const std::vector<Section>& sections);

// The sections' text hashes kept from frame to frame: a text compared with
// the copy seen last is hashed again only when it has changed, so that the
// keys of a whole class cost little each frame.
struct TextHashes {
    std::vector<std::string> seen;
    std::vector<uint64_t> hashes;
    void Update(const std::vector<Section>& sections);
};
// The same key with the hashes already made for those sections.
std::string PageCacheKey(float zoom, std::string_view view, const std::vector<Section>& sections,
    const TextHashes& hashes);

} // namespace qv::editor
