// Random layout.ini text through the program's check into the UI library's
// settings loader, then frames whose windows and tables take the settings up
// (tables by fixed ids the seeds name), and the library's own text written
// and loaded again.
#include <cstdint>
#include <string>

#include "app/layout_ini.h"
#include "imgui.h"
#include "imgui_internal.h"

namespace {

constexpr ImGuiID kSmallTable = 0x1234;
constexpr ImGuiID kWideTable = 0x5678; // as many columns as layout.ini may give a table

void Table(const char* name, ImGuiID id, int columns)
{
    ImGuiTableFlags flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_Reorderable | ImGuiTableFlags_Hideable
        | ImGuiTableFlags_Sortable | ImGuiTableFlags_SortMulti | ImGuiTableFlags_ScrollX;
    if (!ImGui::BeginTableEx(name, id, columns, flags, ImVec2(400, 200)))
        return;
    for (int c = 0; c < columns; c++)
        ImGui::TableSetupColumn(c % 2 ? "odd" : "even", c == 1 ? ImGuiTableColumnFlags_WidthStretch : 0);
    ImGui::TableHeadersRow();
    (void)ImGui::TableGetSortSpecs();
    for (int row = 0; row < 3; row++)
        for (int c = 0; c < columns; c++)
            if (ImGui::TableSetColumnIndex(c))
                ImGui::TextUnformatted("cell");
    ImGui::EndTable();
}

void Frames(int count)
{
    for (int i = 0; i < count; i++) {
        ImGui::NewFrame();
        if (ImGui::Begin("Pupils")) {
            Table("small", kSmallTable, 3);
            Table("wide", kWideTable, 63);
        }
        ImGui::End();
        ImGui::Begin("Report###report");
        ImGui::TextUnformatted("text");
        ImGui::End();
        ImGui::Render();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > qv::kMaxLayoutIniSize)
        return 0; // the program refuses a larger file unread
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(800, 600);
    io.DeltaTime = 1.0f / 60.0f;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;

    qv::LoadLayoutIniText(std::string_view(reinterpret_cast<const char*>(data), size));
    Frames(2);
    size_t written = 0;
    std::string saved = ImGui::SaveIniSettingsToMemory(&written);
    ImGui::ClearIniSettings();
    qv::LoadLayoutIniText(saved);
    Frames(1);

    ImGui::DestroyContext(context);
    return 0;
}
