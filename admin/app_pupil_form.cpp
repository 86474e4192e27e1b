// The pupil form: one pupil's fields in two columns with the portrait
// beside them, shared by the All pupils window and the pupil dialog.
#include "app/app.h"

#include <algorithm>
#include <cfloat>

#include "admin/admin_window.h"
#include "admin/pupil_list.h"
#include "core/widgets.h"
#include "imgui.h"
#include "import/pupil_fields.h"
#include "misc/cpp/imgui_stdlib.h"
#include "platform/host.h"

namespace qv {

namespace {

constexpr ImVec4 kRed(0.85f, 0.2f, 0.2f, 1.0f);

// A name box whose first letter is made a capital once it is left.
void NameField(const char* label, const char* id, std::string& text, float x, const char* tooltip)
{
    ui::FormLabel(label, x);
    ImGui::InputText(id, &text);
    // True once, in the frame the box is left after a change, so the text isn't altered in the
    // middle of typing.
    if (ImGui::IsItemDeactivatedAfterEdit())
        UpperFirst(text);
    ui::Tooltip(tooltip);
}

} // namespace

// Edits the given pupil in place and saves nothing. Returns true when there is a forename, a
// surname and a date that is empty or readable; the dialog uses that to enable Save. The x is
// where the boxes start after their labels, and adding only switches on the pronoun guess.
bool App::DrawPupilForm(legacy::Student& p, float x, bool adding)
{
    const float scale = host ? host->DpiScale() : 1.0f;
    // When the table isn't drawn EndTable must not be called, and false keeps Save off for that
    // frame.
    if (!ImGui::BeginTable("##studentform", 2))
        return false;
    ImGui::TableSetupColumn("fields", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("portrait", ImGuiTableColumnFlags_WidthFixed, 119 * scale);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();

    ui::FormLabel("UPN", x);
    ImGui::InputText("##upn", &p.upn);
    ui::Tooltip("The unique pupil number (optional).");

    ui::FormLabel("Forename", x);
    // Whether the box was empty has to be noted on entering it and read frames later on leaving
    // it, so it is kept in the window's storage under an id of its own.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID wasEmpty = ImGui::GetID("##fore-was-empty");
    ImGui::InputText("##fore", &p.forename);
    // The IsItem tests speak of the last widget drawn, so they must directly follow the InputText.
    if (ImGui::IsItemActivated())
        storage->SetBool(wasEmpty, p.forename.empty());
    if (ImGui::IsItemDeactivatedAfterEdit()) {
        UpperFirst(p.forename);
        // A new pupil's pronouns guessed once from a first name typed into
        // an empty box; a name the table doesn't know leaves them.
        if (adding && storage->GetBool(wasEmpty) && !p.forename.empty()) {
            // Correcting "Alex" to "Alexander" starts from a filled box, so pronouns already
            // chosen are kept. A negative guess means no answer.
            const int guess = imports::GuessGender(p.forename);
            if (guess >= 0)
                p.gender = guess;
        }
    }
    ui::Tooltip("The pupil's legal forename.");
    NameField("Known as", "##known", p.knownas, x,
        "The name used in reports, if different (\"Alex\" for Alexander). Empty: the forename.");
    NameField("Surname", "##sur", p.surname, x, nullptr);

    ui::FormLabel("Date of birth", x);
    ImGui::InputText("##dob", &p.dob);
    if (ImGui::IsItemDeactivatedAfterEdit() && !p.dob.empty()) {
        std::string date = imports::NormaliseDate(p.dob);
        // An empty result means the date couldn't be read. The typed text then stays for the user
        // to correct, and the check at the end shows the red line.
        if (!date.empty())
            p.dob = std::move(date);
    }
    ui::Tooltip("21/03/2018 or 2018-03-21. Empty if it isn't known.");

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Pronouns");
    ImGui::SameLine(x);
    ImGui::RadioButton("He", &p.gender, 0);
    ImGui::SameLine();
    ImGui::RadioButton("She", &p.gender, 1);
    ImGui::SameLine();
    ImGui::RadioButton("They", &p.gender, 2);

    ui::FormLabel("Class", x);
    ClassCombo("##class", &p.form_id, "(no class)");
    ui::Tooltip("The class they're in now. No class: a pupil who has left (their reports are kept).");

    ui::FormLabel("Copies", x);
    ImGui::InputInt("##copies", &p.copies, 1, 100);
    // The box accepts any number, so it is limited every frame: 150 becomes 99 and -1 becomes 0.
    p.copies = std::clamp(p.copies, 0, 99);
    ui::Tooltip("How many copies of their report are printed (more for parents living apart).");

    ui::FormLabel("Layout", x);
    LayoutCombo("##layout", &p.profile_id, "Use the class's");
    ui::Tooltip("A layout for this pupil instead of the class's (for example, a different key stage).");

    ui::FormLabel("Year", x);
    if (ui::BeginCombo("##year", PupilYearName(p.year_id).c_str())) {
        // Code 0 stands for the class's own year; 1 to 17 set one for this pupil.
        for (int32_t code = 0; code <= 17; code++)
            if (ImGui::Selectable(PupilYearName(code).c_str(), code == p.year_id))
                p.year_id = code;
        ImGui::EndCombo();
    }
    ui::Tooltip("Their year group, when it isn't their class's (a mixed-age class).");

    ui::FormLabel("Email", x);
    ImGui::InputText("##email", &p.email);
    ui::Tooltip("Where their report is emailed (a parent's address; several separated by commas).");

    ui::FormLabel("Portrait", x);
    PictureCombo("##portrait", &p.image_id, int(PictureKind::Portrait));
    ui::Tooltip("Their photo, from the school's pictures (or drag a picture onto this window).");

    // The portrait, fitted into its box.
    ImGui::TableNextColumn();
    const ImVec2 box(115 * scale, 141 * scale);
    // Read before Dummy, which moves the cursor on. Dummy holds the space, because drawing through
    // the draw list takes none.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + box.x, min.y + box.y);
    ImGui::Dummy(box);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    bool drawn = false;
    if (p.image_id != 0) {
        // Asks for the picture; until its texture and size are there, the placeholder below is
        // drawn instead.
        WantImage(p.image_id);
        const ImTextureID texture = SchoolPictureTexture(p.image_id);
        const auto cached = pictureCache.find(p.image_id);
        // The size test also protects the divisions below from a zero width or height.
        if (texture != ImTextureID_Invalid && cached != pictureCache.end() && cached->second.image
            && cached->second.image->width > 0 && cached->second.image->height > 0) {
            const float w = float(cached->second.image->width), h = float(cached->second.image->height);
            // The smaller ratio fits the whole picture without stretching it. At scale 1 a 400 by
            // 300 picture gets min(0.2875, 0.47), so it is drawn 115 by 86.25 with 27.375 free
            // above and below.
            const float s = std::min(box.x / w, box.y / h);
            const ImVec2 at(min.x + (box.x - w * s) / 2, min.y + (box.y - h * s) / 2);
            draw->AddImage(ImTextureRef(texture), at, ImVec2(at.x + w * s, at.y + h * s));
            drawn = true;
        }
    }
    if (!drawn) {
        draw->AddRectFilled(min, max, ImGui::GetColorU32(ImGuiCol_FrameBg));
        const ImVec2 size = ImGui::CalcTextSize("No portrait");
        draw->AddText(ImVec2(min.x + (box.x - size.x) / 2, min.y + (box.y - size.y) / 2),
            ImGui::GetColorU32(ImGuiCol_TextDisabled), "No portrait");
    }
    // Drawn last so the border lies over the picture or the placeholder.
    draw->AddRect(min, max, IM_COL32(0xC8, 0xC8, 0xC8, 255));
    ImGui::EndTable();

    // A date still being typed counts as unreadable until the box is left and the text is
    // normalised. An empty date is allowed.
    const bool dateReadable = p.dob.empty() || IsIsoDate(p.dob);
    if (!dateReadable)
        ImGui::TextColored(kRed, "The date of birth isn't a date it can read.");
    return !p.forename.empty() && !p.surname.empty() && dateReadable;
}

} // namespace qv
