#include "editor/page_cache_key.h"

#include <cstdio>

#include "core/fnv1a.h"

namespace qv::editor {

std::string PageCacheKey(float zoom, std::string_view view, const std::vector<Section>& sections)
{
    char number[64];
    std::snprintf(number, sizeof number, "%f", double(zoom));
    std::string key = number;
    key += view;
    for (const Section& s : sections) {
        key += std::to_string(Fnv1a(s.text));
        key += '\x1F';
        key += s.grade;
        key += '\x1F';
        key += s.scaler;
        key += char('0' + int(s.state));
    }
    return key;
}

} // namespace qv::editor
