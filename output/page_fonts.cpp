/*
 * Adds a page font to the user-interface atlas when it is first asked for and keeps the resulting
 * pointer by font id, so later calls return at once.
 */
#include "output/page_fonts.h"

#include <algorithm>
#include <cstring>

#include "imgui.h"

namespace qv {

ImFont* PageFonts::ImGuiFont(int font)
{
    if (!HaveFont())
        return nullptr;
    if (font < 0 || font >= FontCount())
        font = 0;
    if (uiFonts_.size() < size_t(FontCount()))
        uiFonts_.resize(size_t(FontCount()), nullptr);
    if (ImFont* known = uiFonts_[size_t(font)])
        return known;

    Font* page = Resolve(font);
    ImFontConfig config;
    // The page font keeps its bytes, so the atlas must not free them.
    config.FontDataOwnedByAtlas = false;
    config.FontNo = ImU32(page->faceIndex);
    const size_t n = std::min(page->displayName.size(), sizeof(config.Name) - 1);
    std::memcpy(config.Name, page->displayName.data(), n);
    config.Name[n] = 0;
    ImFont* added = ImGui::GetIO().Fonts->AddFontFromMemoryTTF(page->data.data(), int(page->data.size()), 16.0f, &config);
    uiFonts_[size_t(font)] = added;
    return added;
}

} // namespace qv
