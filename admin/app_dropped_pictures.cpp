// Picture files dropped onto the administration windows, and sending one as
// a new school picture.
#include "app/app.h"

#include "core/decode_picture.h"
#include "core/file_names.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "output/school_picture.h"
#include "platform/files.h"

namespace qv {

// Gives a dropped file to the window it landed on, and decodes a picture file so its pixels can be
// uploaded. A window calls TakeDroppedFile while it is being drawn, since the current ImGui
// window's rectangle decides whether the drop is its own. UploadPictureFile reports failure
// through done with id 0 and a reason.
bool App::TakeDroppedFile(std::string& path)
{
    const ImGuiWindow* window = ImGui::GetCurrentContext() ? ImGui::GetCurrentWindowRead() : nullptr;
    if (drop.files.empty() || !window || window->IsFallbackWindow)
        return false;
    const ImVec2 min = window->Pos, max(window->Pos.x + window->Size.x, window->Pos.y + window->Size.y);
    if (drop.x < min.x || drop.y < min.y || drop.x >= max.x || drop.y >= max.y)
        return false;
    path = drop.files.front();
    // Only the first file is used; clearing the rest stops another window from taking the same
    // drop.
    drop.files.clear();
    drop.frames = 0;
    return true;
}

void App::UploadPictureFile(const std::string& path, int kind, const std::string& name,
    std::function<void(int32_t id, const std::string& error)> done)
{
    std::string bytes;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    render::DecodeRefusal refusal;
    // If reading fails, decoding is never tried, refusal stays empty and the general reason is
    // given.
    if (!platform::ReadFile(PathFromUtf8(path), bytes) || !DecodeShrunk(bytes, width, height, rgba, &refusal)) {
        done(0, refusal.Any() ? render::RefusalReason(refusal)
                              : "that file isn't a picture this program can read (PNG, JPEG, BMP or GIF)");
        return;
    }
    UploadPicturePixels(std::move(rgba), width, height, kind, name, std::move(done));
}

} // namespace qv
