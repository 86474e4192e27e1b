/*
 * Joins zoom, view and each section's fields into one text, with a hash standing in for each
 * section's text. A caller that keeps a TextHashes calls Update on it first and passes it in; the
 * three-argument form fills a temporary one.
 */
#include "editor/page_cache_key.h"

#include <cstdio>

#include "core/fnv1a.h"

namespace qv::editor {

void TextHashes::Update(const std::vector<Section>& sections)
{
    seen.resize(sections.size());
    hashes.resize(sections.size());
    // Zero marks a slot not hashed yet, so a new section is hashed even when its text is empty and
    // equals the fresh copy.
    for (size_t i = 0; i < sections.size(); i++)
        if (hashes[i] == 0 || seen[i] != sections[i].text) {
            seen[i] = sections[i].text;
            hashes[i] = Fnv1a(seen[i]);
        }
}

std::string PageCacheKey(float zoom, std::string_view view, const std::vector<Section>& sections)
{
    TextHashes hashes;
    hashes.Update(sections);
    return PageCacheKey(zoom, view, sections, hashes);
}

std::string PageCacheKey(float zoom, std::string_view view, const std::vector<Section>& sections,
    const TextHashes& hashes)
{
    char number[64];
    // The largest float prints 39 digits before the point and six after, which fits.
    std::snprintf(number, sizeof number, "%f", double(zoom));
    std::string key = number;
    key += view;
    key.reserve(key.size() + sections.size() * 28);
    for (size_t i = 0; i < sections.size(); i++) {
        const Section& s = sections[i];
        key += std::to_string(i < hashes.hashes.size() ? hashes.hashes[i] : Fnv1a(s.text));
        key += '\x1F';
        key += s.grade;
        key += '\x1F';
        key += s.scaler;
        key += char('0' + int(s.state));
    }
    return key;
}

} // namespace qv::editor
