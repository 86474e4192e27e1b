/*
 * Keeps pupils' pages laid out and does the layout again only when a text key of what they show
 * has changed. CachedPages makes that key from the zoom, the sections and the result of
 * PageViewKey, and compares it with the one stored in app.pageCache. When they differ it prepares
 * the images first, then replaces both key and document. Anything that alters a page must
 * therefore be part of the key, or the old page stays on screen. The row passed in must exist in
 * view.rows, as it's indexed without a check.
 */
#include "editor/app_page_cache.h"

#include "app/app.h"
#include "core/fnv1a.h"
#include "editor/page_cache_key.h"
#include "output/page_input.h"

namespace qv::editor {

ImTextureID PupilTextures::Texture(const std::string& key) { return app_.PagePictureTexture(key, row_); }

std::string PageViewKey(const App& app, int row)
{
    const Settings& s = app.settings;
    std::string key;
    // Each setting has its own letter in a fixed order, so no two combinations read alike:
    // spelling with word count gives "sw".
    key += s.spelling ? "s" : "";
    key += s.pronouns ? "p" : "";
    key += s.word_count ? "w" : "";
    key += s.assessment_margin ? "a" : "";
    key += s.quick_replace ? "q" : "";
    key += app.AiAllowed(1) ? "i" : "";
    // The layout by what it holds, so that a layout edited or changed for the
    // pupil shows at once.
    const ReportLayout& layout = app.view.LayoutForRow(row);
    uint64_t hash = Fnv1a(layout.landscape ? "l" : "p");
    for (const page::Part& part : layout.parts) {
        const int32_t numbers[] = {part.kind, part.box, part.subject, part.minHeight, part.maxHeight, part.height,
            part.minWords, part.maxWords, part.laidOut};
        // Mixing in the shifted hash makes the order count, so swapping two different parts
        // changes the key as well.
        hash ^= Fnv1a(std::string_view(reinterpret_cast<const char*>(numbers), sizeof numbers)) + (hash << 6);
        hash ^= Fnv1a(part.text) + (hash << 6);
        hash ^= Fnv1a(part.text2) + (hash << 6);
    }
    key += '|'; // piece by piece, for GCC 12 at -O3's -Wrestrict
    key += std::to_string(hash);
    // Pictures only ever arrive (or all go at once), so their count tells.
    size_t ready = 0;
    for (const auto& [id, picture] : app.pictureCache)
        ready += picture.state == SchoolPicture::Ready ? 1 : 0;
    key += '|';
    key += std::to_string(ready);
    key += '|';
    return key;
}

const page::Document& CachedPages(App& app, int row, std::map<const void*, std::string>* viewKeys)
{
    page::CachedDocument& entry = app.pageCache[row];
    const std::vector<Section>& sections = app.view.rows[size_t(row)].sections;
    std::string view;
    if (viewKeys) {
        auto [it, made] = viewKeys->try_emplace(&app.view.LayoutForRow(row));
        if (made)
            it->second = PageViewKey(app, row);
        view = it->second;
    } else {
        view = PageViewKey(app, row);
    }
    // Must come before PageCacheKey, which is handed entry.texts.
    entry.texts.Update(sections);
    std::string key = PageCacheKey(app.settings.report_zoom, view, sections, entry.texts);
    if (entry.key != key) {
        app.PrepareImages(app.pageFonts, row);
        entry.key = std::move(key);
        entry.document = page::LayOutReport(app.ReportInput(row, true), app.pageFonts);
    }
    return entry.document;
}

} // namespace qv::editor
