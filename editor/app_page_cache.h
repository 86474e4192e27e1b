// What the report windows share to draw pupils who are not current: their
// pages kept laid out until what they show changes, and their pictures.
#pragma once
#include <map>
#include <string>

#include "output/page_document.h"
#include "output/screen_page.h"

namespace qv {
class App;
}

namespace qv::editor {

// The pictures of one pupil's pages.
class PupilTextures : public PageTextures {
public:
    PupilTextures(App& app, int row) : app_(app), row_(row) {}
    ImTextureID Texture(const std::string& key) override;

private:
    App& app_;
    int row_;
};

// What a pupil's pages show besides the sections: the settings drawn on
// them, the pupil's layout and the school pictures that have arrived.
std::string PageViewKey(const App& app, int row);
// The pupil's pages (no page breaks) from the page cache, laid out again
// when their key has changed. viewKeys, when given, keeps each layout's
// view key for the frame, as most pupils share one layout.
const page::Document& CachedPages(App& app, int row, std::map<const void*, std::string>* viewKeys = nullptr);

} // namespace qv::editor
