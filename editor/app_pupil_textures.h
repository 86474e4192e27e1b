// The pictures of one pupil's pages, for whoever draws them on screen.
#pragma once
#include <string>

#include "app/app.h"
#include "output/screen_page.h"

namespace qv::editor {

class PupilTextures : public PageTextures {
public:
    PupilTextures(App& app, int row) : app_(app), row_(row) {}
    ImTextureID Texture(const std::string& key) override { return app_.PagePictureTexture(key, row_); }

private:
    App& app_;
    int row_;
};

} // namespace qv::editor
