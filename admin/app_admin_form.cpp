// The pieces every administration page shares: the status line under its
// panes and the combos that choose a picture, a class, a layout or a teacher.
#include "app/app.h"

#include "admin/admin_rules.h"
#include "core/widgets.h"
#include "imgui.h"

namespace qv {

namespace {

constexpr ImVec4 kRed(0.85f, 0.2f, 0.2f, 1.0f);

// A combo over records: the first item stands for id 0; each record's item
// is its name and "##" and its id, so records named alike stay apart.
struct ComboRow {
    int32_t id;
    std::string name;
};
bool RecordCombo(const char* label, int32_t* id, const char* firstItem, const std::string& preview,
    const std::vector<ComboRow>& rows)
{
    bool chosen = false;
    if (ui::BeginCombo(label, preview.c_str(), ImGuiComboFlags_HeightLarge)) {
        if (ImGui::Selectable(firstItem, *id == 0)) {
            *id = 0;
            chosen = true;
        }
        for (const ComboRow& row : rows) {
            std::string item = row.name + "##" + std::to_string(row.id);
            if (ImGui::Selectable(item.c_str(), *id == row.id)) {
                *id = row.id;
                chosen = true;
            }
        }
        ImGui::EndCombo();
    }
    return chosen;
}

// Classes and layouts: the hidden ones only when chosen, by their plain name.
template <class Record>
bool HiddenAwareCombo(const char* label, int32_t* id, const char* firstItem, const std::vector<Record>& records)
{
    std::string preview = firstItem;
    std::vector<ComboRow> rows;
    for (const Record& r : records) {
        if (r.id == *id && *id != 0)
            preview = r.hidden ? r.name + " (hidden)" : r.name;
        if (!r.hidden || r.id == *id)
            rows.push_back({r.id, r.name});
    }
    return RecordCombo(label, id, firstItem, preview, rows);
}

} // namespace

void App::DrawAdminStatus(const std::string& message, bool busy)
{
    ImGui::AlignTextToFramePadding();
    std::string text;
    switch (AdminStatusLook(message, busy, text)) {
    case StatusLook::Plain: ImGui::TextUnformatted(text.c_str()); break;
    case StatusLook::Red: ImGui::TextColored(kRed, "%s", text.c_str()); break;
    case StatusLook::Dimmed: ImGui::TextDisabled("%s", text.c_str()); break;
    case StatusLook::Empty: ImGui::NewLine(); break;
    }
    ImGui::Separator();
}

bool App::PictureCombo(const char* label, int32_t* id, int kind)
{
    std::string preview = "(none)";
    std::vector<ComboRow> rows;
    for (const legacy::Image& image : schoolData.images) {
        if (image.id == *id && *id != 0)
            preview = image.name;
        if (kind == -1 || image.imagetype_id == kind)
            rows.push_back({image.id, image.name});
    }
    bool chosen = RecordCombo(label, id, "(none)", preview, rows);
    ui::Tooltip("Pictures are added to the school in Admin > Pictures.");
    return chosen;
}

bool App::ClassCombo(const char* label, int32_t* id, const char* firstItem)
{
    return HiddenAwareCombo(label, id, firstItem, schoolData.forms);
}

bool App::LayoutCombo(const char* label, int32_t* id, const char* firstItem)
{
    return HiddenAwareCombo(label, id, firstItem, schoolData.profiles);
}

bool App::TeacherCombo(const char* label, int32_t* id)
{
    std::string preview = "(none)";
    std::vector<ComboRow> rows;
    for (const legacy::User& user : schoolData.users) {
        std::string name = user.fullname.empty() ? user.login : user.fullname;
        if (user.id == *id && *id != 0)
            preview = name;
        rows.push_back({user.id, std::move(name)});
    }
    return RecordCombo(label, id, "(none)", preview, rows);
}

} // namespace qv
