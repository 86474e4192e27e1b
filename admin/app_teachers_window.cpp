// The Teachers window: every teacher with their sign-ins, and one teacher's
// details, classes and subjects edited and saved as their account. A new
// password lives only in this window's form, is shown only here, and goes
// once it has been given out.
#include "app/app.h"

#include <algorithm>
#include <cmath>
#include <cfloat>
#include <ctime>

#include "admin/admin_window.h"
#include "admin/passwords.h"
#include "admin/teacher_rules.h"
#include "core/file_names.h"
#include "core/text.h"
#include "core/widgets.h"
#include "imgui.h"
#include "misc/cpp/imgui_stdlib.h"
#include "maintenance/icons.h"
#include "platform/host.h"
#include "server/text_helpers.h"

namespace qv {

namespace {

constexpr ImVec4 kRed(0.85f, 0.2f, 0.2f, 1.0f);
// Colours the table rows of teachers who have no full name, where the username stands in for it.
constexpr ImVec4 kNoName(0.8f, 0.15f, 0.15f, 1.0f);

// The full name, or the username when that is empty, so table rows, picture names and the delete
// question have a fallback.
std::string Shown(const legacy::User& u) { return u.fullname.empty() ? u.login : u.fullname; }

// The text goes through "%s", so a percent sign in it is printed as it stands instead of being
// read as a format.
void Muted(const char* text) { ImGui::TextDisabled("%s", text); }

// The picture fitted inside the box less margin on every side, centred.
void FitPicture(ImDrawList* draw, ImTextureID texture, int w, int h, ImVec2 min, ImVec2 max, float margin)
{
    // The margin comes off both sides. A box smaller than its margins, or a picture without a
    // size, draws nothing, which also keeps zero out of the divisions below.
    const float bw = max.x - min.x - 2 * margin, bh = max.y - min.y - 2 * margin;
    if (w < 1 || h < 1 || bw <= 0 || bh <= 0)
        return;
    // The smaller ratio keeps the whole picture inside with its shape unchanged. A 400 by 100
    // picture in a 200 by 100 space gets min(0.5, 1) = 0.5 and is drawn 200 by 50.
    const float s = std::min(bw / float(w), bh / float(h));
    const ImVec2 size(float(w) * s, float(h) * s);
    const ImVec2 at(min.x + (max.x - min.x - size.x) / 2, min.y + (max.y - min.y - size.y) / 2);
    draw->AddImage(ImTextureRef(texture), at, ImVec2(at.x + size.x, at.y + size.y));
}

// The name the ticked subjects are joined into, from the teacher's text.
std::vector<std::string> TickedSubjects(const legacy::User& teacher) { return legacy::SplitList(teacher.subjects); }

} // namespace

std::string App::ServerTimeText(const std::string& text) const
{
    // The qv:: is needed: inside the class the plain name finds this one-argument member first,
    // and the two-argument call wouldn't compile.
    return qv::ServerTimeText(text, int64_t(std::time(nullptr)));
}

// Goes by the login as it was loaded, not the one being typed, so editing the Username box has no
// effect on the answer. The Details, Classes and Subjects tabs use it to lock or skip their boxes.
bool App::TeacherIsEverything() const
{
    return TeacherHasEverything(admin.originalLogin, admin.isNew, admin.teacher.id, credentials.licence,
        schoolData.details);
}

// Asked by the status line and by the line under the password boxes, which put a placeholder in
// the password's place while either flag is set.
bool App::ShowPasswordsInClear() const
{
    // Nothing recorded or filmed ever holds a password.
    return !video.making && !tutorialRecorder.recording;
}

// Empties both password boxes and a status message that quotes a password. Add and closing the
// window call this; a click on a table row clears the same fields itself.
void App::ForgetTeacherPassword()
{
    admin.password.clear();
    admin.passwordAgain.clear();
    // Looks for the wording SaveTeacher puts around the password. A change to that sentence has to
    // be made here and in DrawTeachersAdmin's masking too, or the password would stay in the
    // message.
    if (admin.message.find("password (") != std::string::npos)
        admin.message.clear();
}

// Draws one frame: the table, the form beside or below it, then the status line and buttons. They
// share the admin form state, so a click in the table fills the form drawn later in the same
// frame.
void App::DrawTeachersAdmin()
{
    AdminForm& f = admin;
    // Without a host, sizes are left unscaled.
    const float scale = host ? host->DpiScale() : 1.0f;
    ui::AdminWindow w(scale);
    bool open = true;
    if (w.Begin("Teachers###adm_teachers", &open, 980, 620, 2 * w.buttonWidth)) {
        icons::DrawBanner("teachers", "Teachers");
        // Comes before the panes, so a dropped file is dealt with whichever tab is open and its
        // message shows in this frame's status line.
        DropTeacherSignature();

        // Leaves w.reserve free under the panes, but keeps them at least four frame heights tall
        // when the window is very short.
        const float height = std::max(ImGui::GetFrameHeight() * 4, ImGui::GetContentRegionAvail().y - w.reserve);
        // Applies to the list pane just below, which can be dragged wider: it can't shrink under
        // listWidth, and FLT_MAX leaves the upper end open.
        ImGui::SetNextWindowSizeConstraints(ImVec2(w.panes.listWidth, 0), ImVec2(FLT_MAX, FLT_MAX));
        if (ImGui::BeginChild("##list", ImVec2(ImGui::GetContentRegionAvail().x * 0.5f, height),
                ImGuiChildFlags_Borders | ImGuiChildFlags_ResizeX))
            DrawTeachersTable();
        // ImGui wants EndChild whatever BeginChild returned; the contents alone are skipped when
        // the pane can't be seen.
        ImGui::EndChild();
        if (!w.panes.stacked)
            ImGui::SameLine();
        if (ImGui::BeginChild("##form", ImVec2(0, height)))
            DrawTeacherForm();
        ImGui::EndChild();

        // The masking is done on a copy. f.message keeps the password, so it can be read again
        // once recording stops. The cut falls after the username, which stays visible.
        std::string shown = f.message;
        if (const size_t at = shown.find("and password ("); at != std::string::npos && !ShowPasswordsInClear())
            shown = shown.substr(0, at) + "and password (hidden while recording).";
        DrawAdminStatus(shown, f.busy);
        const float button = w.buttonWidth;
        if (ImGui::Button("Add", ImVec2(button, 0))) {
            // A new teacher is isNew with a selectedId of 0. Clearing originalLogin keeps the
            // teacher chosen before from counting in the administrator checks.
            f.isNew = true;
            f.selectedId = 0;
            f.teacher = legacy::User();
            f.originalLogin.clear();
            f.access = legacy::UserAccess();
            ForgetTeacherPassword();
        }
        ImGui::SameLine();
        // Compares the loaded login without regard to case. The test for empty stops a new teacher
        // from matching an empty licence.
        const bool adminRow = !f.originalLogin.empty() && ToLower(f.originalLogin) == ToLower(credentials.licence);
        // Locked with no saved teacher chosen, on the administrator's row, on the row whose id is
        // teacher.id, and while busy is set.
        ImGui::BeginDisabled(f.selectedId == 0 || adminRow || f.isNew || f.selectedId == teacher.id || f.busy);
        // The click just records the id; DrawDeleteTeacherPopup asks the question and sends the
        // request.
        if (ImGui::Button("Delete", ImVec2(button, 0)))
            f.deleteId = f.selectedId;
        ImGui::EndDisabled();
        w.panes.StartForm();
        // A full name is the one field needed before Save can be pressed. The other checks run in
        // SaveTeacher, which explains a refusal in the status line.
        ImGui::BeginDisabled(f.busy || (f.selectedId == 0 && !f.isNew) || f.teacher.fullname.empty());
        if (ImGui::Button("Save", ImVec2(button, 0)))
            SaveTeacher();
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button("Close", ImVec2(button, 0)))
            open = false;
        // Called on every frame the window is drawn, after the buttons, so the popup opens in the
        // same frame as the click on Delete.
        DrawDeleteTeacherPopup();
        w.End();
    }
    // However open was cleared, the password boxes and the message are emptied before the page is
    // dropped.
    if (!open) {
        ForgetTeacherPassword();
        f.message.clear();
        f.page = AdminPage::None;
    }
}

// Uploads a dropped file as a signature picture and puts the new picture's id in the form. The
// teacher's record keeps its old signature until Save sends the form.
void App::DropTeacherSignature()
{
    AdminForm& f = admin;
    std::string path;
    if (!TakeDroppedFile(path))
        return;
    if (f.selectedId == 0 && !f.isNew) {
        f.message = "Choose a teacher first, then drop their signature on this window.";
        return;
    }
    // The stem drops the folder and the extension: "scan3.png" dropped for Miss A Brindlow is
    // named "Signature - Miss A Brindlow - scan3".
    const std::string name = "Signature - " + Shown(f.teacher) + " - " + Utf8FromPath(PathFromUtf8(path).stem());
    f.message = "Sending the picture...";
    // The selection and generation at the time of sending are copied for the callback, since the
    // user may have moved on before the answer comes.
    const int32_t at = f.selectedId;
    const uint64_t generation = f.generation;
    UploadPictureFile(path, int(PictureKind::Signature), name,
        [this, at, generation](int32_t id, const std::string& error) {
            // An answer that comes back to another generation of the form, or to another page, is
            // dropped without touching the form or its message.
            if (admin.generation != generation || admin.page != AdminPage::Teachers)
                return;
            // An id of 0 means the upload failed, and error gives the reason.
            if (id == 0) {
                admin.message = "The picture wasn't added: " + error + ".";
                return;
            }
            // Choosing another row in the meantime leaves that row's signature alone. For a new
            // teacher both ids are 0, so the picture still reaches the form.
            if (admin.selectedId == at)
                admin.teacher.image_id = id;
            admin.message = "The signature is in: Save to keep it. (Admin > Pictures can adjust it.)";
        });
}

// Draws a row for each user in schoolData.users. A click copies the user into the form, so edits
// work on the copy and leave the list as it was.
void App::DrawTeachersTable()
{
    AdminForm& f = admin;
    const float scale = host ? host->DpiScale() : 1.0f;
    const ImGuiTableFlags flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_Reorderable | ImGuiTableFlags_Hideable
        | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY;
    // EndTable may be called only after a BeginTable that returned true, hence the early return.
    if (!ImGui::BeginTable("##users", 8, flags))
        return;
    // Keeps the name column and the header row in place while the rest scrolls.
    ImGui::TableSetupScrollFreeze(1, 1);
    // Can't be hidden: its cell holds the Selectable, without which there would be no way to
    // choose a teacher.
    ImGui::TableSetupColumn("Teacher", ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_NoHide, 180 * scale);
    ImGui::TableSetupColumn("Class", ImGuiTableColumnFlags_WidthFixed, 100 * scale);
    ImGui::TableSetupColumn("Sign-ins", ImGuiTableColumnFlags_WidthFixed, 60 * scale);
    ImGui::TableSetupColumn("AI tokens used", ImGuiTableColumnFlags_WidthFixed, 100 * scale);
    ImGui::TableSetupColumn("Last signed in", ImGuiTableColumnFlags_WidthFixed, 130 * scale);
    ImGui::TableSetupColumn("Version", ImGuiTableColumnFlags_WidthFixed, 110 * scale);
    ImGui::TableSetupColumn("Created", ImGuiTableColumnFlags_WidthFixed, 130 * scale);
    ImGui::TableSetupColumn("Last changed", ImGuiTableColumnFlags_WidthFixed, 130 * scale);
    ImGui::TableHeadersRow();
    const std::string licence = ToLower(credentials.licence);
    for (const legacy::User& u : schoolData.users) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        std::string label = Shown(u);
        if (ToLower(u.login) == licence)
            label += "  (administrator)";
        // The id after ## isn't shown but makes the row's ImGui identity unique, so two teachers
        // with the same name can both be clicked: "Miss A Brindlow##12".
        label += "##" + std::to_string(u.id);
        // The pop below tests the same unchanged name, which keeps ImGui's style stack balanced.
        if (u.fullname.empty())
            ImGui::PushStyleColor(ImGuiCol_Text, kNoName);
        const bool clicked = ImGui::Selectable(label.c_str(), u.id == f.selectedId && !f.isNew,
            ImGuiSelectableFlags_SpanAllColumns);
        if (u.fullname.empty())
            ImGui::PopStyleColor();
        // Refers to the item drawn last, so it has to come straight after the Selectable.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_DelayNormal))
            ImGui::SetTooltip("Username: %s", u.login.c_str());
        if (clicked) {
            // Replaces the whole form, so unsaved edits and typed passwords go, even when the same
            // row is clicked again. originalLogin keeps the username as loaded, which saving and
            // deleting send to name the account.
            f.selectedId = u.id;
            f.isNew = false;
            f.teacher = u;
            f.originalLogin = u.login;
            f.password.clear();
            f.passwordAgain.clear();
            f.access = legacy::ParseUserAccess(u.access);
            f.message.clear();
        }
        ImGui::TableNextColumn();
        // A form_id of 0 stands for no class; that, or an id that isn't in the list, leaves the
        // cell empty.
        for (const legacy::Form& c : schoolData.forms)
            if (c.id == u.form_id && u.form_id != 0)
                ImGui::TextUnformatted(c.name.c_str());
        ImGui::TableNextColumn();
        ImGui::Text("%d", u.weblogincount);
        ImGui::TableNextColumn();
        // The cast makes the argument match %lld whatever integer type tokens has.
        ImGui::Text("%lld", static_cast<long long>(u.tokens));
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(ServerTimeText(u.weblastlogin).c_str());
        ImGui::TableNextColumn();
        // A leading underscore marks an older release: "_A" shows as "A (older release)". Testing
        // for empty first keeps the look at the first character within the text.
        if (!u.version.empty() && u.version[0] == '_')
            ImGui::Text("%s (older release)", u.version.c_str() + 1);
        else
            ImGui::TextUnformatted(u.version.c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(ServerTimeText(u.created_on).c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(ServerTimeText(u.updated_on).c_str());
    }
    ImGui::EndTable();
}

// Heads the form with the teacher's role, then draws the open tab. The tabs edit the same form
// state, so changes on one are still there after a look at another.
void App::DrawTeacherForm()
{
    AdminForm& f = admin;
    if (f.selectedId == 0 && !f.isNew) {
        Muted("Choose a teacher, or Add one.");
        return;
    }
    // The school's details hold the head's and deputy's ids as text, so this id is turned into
    // text to compare.
    const std::string own = std::to_string(f.teacher.id);
    const bool adminRow = !f.originalLogin.empty() && ToLower(f.originalLogin) == ToLower(credentials.licence);
    // The first match wins: an administrator who is also the head is shown as the administrator.
    Muted(f.isNew ? "A new teacher"
            : adminRow ? "The school's administrator"
            : own == schoolData.details.headteacher ? "The head teacher"
            : own == schoolData.details.deputyhead ? "The deputy head"
                                                   : "Teacher");
    if (!ImGui::BeginTabBar("##teachertabs"))
        return;
    if (ImGui::BeginTabItem("Details")) {
        DrawTeacherDetails();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Classes")) {
        DrawTeacherClasses();
        ImGui::EndTabItem();
    }
    const float scale = host ? host->DpiScale() : 1.0f;
    if (ImGui::BeginTabItem("Subjects")) {
        DrawTeacherSubjects(f.teacher, TeacherIsEverything(), 130 * scale);
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

// The boxes write straight into the form's copy of the teacher, which waits for SaveTeacher. The
// kind of password is different: it is a setting of the program, saved as soon as it changes.
void App::DrawTeacherDetails()
{
    AdminForm& f = admin;
    const float scale = host ? host->DpiScale() : 1.0f;
    const float x = 130 * scale;
    const bool adminRow = !f.originalLogin.empty() && ToLower(f.originalLogin) == ToLower(credentials.licence);

    ui::FormLabel("Full name", x);
    ImGui::InputText("##fullname", &f.teacher.fullname);
    ui::Tooltip("As it's printed on reports: \"Miss A Brindlow\".");

    ui::FormLabel("Username", x);
    ImGui::BeginDisabled(adminRow);
    ImGui::InputText("##login", &f.teacher.login);
    ImGui::EndDisabled();
    ui::Tooltip(adminRow ? "The administrator's username is the licence name."
                         : "At least five letters or numbers. Empty: made from the full name.");

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Password");
    ImGui::SameLine(x);
    // The kind's box as wide as its longer choice needs, beside its arrow.
    static constexpr const char* kKinds[] = {"Easy to remember", "Hard to guess"};
    const float kindWidth = std::ceil(std::max(ImGui::CalcTextSize(kKinds[0]).x, ImGui::CalcTextSize(kKinds[1]).x))
        + ImGui::GetFrameHeight() + 2 * ImGui::GetStyle().FramePadding.x;
    const float generateWidth = ImGui::CalcTextSize("Generate").x + ImGui::GetStyle().FramePadding.x * 2;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // The password box gets what the button, the kind's box and two gaps leave, but at least 40
    // scaled pixels. With 500 free, 150 and 70 taken and gaps of 8, that is 500 - 150 - 70 - 16 =
    // 264.
    ImGui::SetNextItemWidth(std::max(40 * scale, ImGui::GetContentRegionAvail().x - kindWidth - generateWidth - 2 * spacing));
    ImGui::InputText("##pass", &f.password, ImGuiInputTextFlags_Password);
    ImGui::SameLine();
    if (ImGui::Button("Generate")) {
        f.password = GeneratePassword(settings.easy_passwords);
        // Filling the second box too means the pair already agrees, so the line below shows the
        // new password at once.
        f.passwordAgain = f.password;
    }
    ImGui::SameLine();
    // A width of -FLT_MIN stretches the box to the right-hand edge.
    ImGui::SetNextItemWidth(-FLT_MIN);
    // The index follows the order of kKinds, 0 for easy and 1 for hard; reordering the names means
    // changing this line and the one that stores the choice.
    int kind = settings.easy_passwords ? 0 : 1;
    if (ui::Combo("##kind", &kind, kKinds, 2)) {
        settings.easy_passwords = kind == 0;
        SaveSettings(); // not in the throw-away tutorial window
    }
    ui::Tooltip("Easy to remember: two words and a number (\"GentleRobin38\"): easier to give out, but easier to guess.\n"
                "Hard to guess: 14 random letters and digits: much safer, but they'll need to write it down.");

    ui::FormLabel("Again", x);
    ImGui::InputText("##verify", &f.passwordAgain, ImGuiInputTextFlags_Password);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + x);
    // The password appears once both boxes agree and aren't empty. Until then the hint stays, so a
    // slip in the second box shows as a missing password line.
    if (!f.password.empty() && f.password == f.passwordAgain)
        ImGui::TextDisabled("New password: %s", ShowPasswordsInClear() ? f.password.c_str() : "(hidden while recording)");
    else
        Muted(f.isNew ? "At least 8 characters, with a letter and a number." : "Leave both empty to keep the password.");

    ui::FormLabel("Email", x);
    ImGui::InputText("##email", &f.teacher.email);
    ui::FormLabel("Class", x);
    ClassCombo("##class", &f.teacher.form_id, "(none)");

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Signature");
    ImGui::SameLine(x);
    ImGui::SetNextItemWidth(std::max(40 * scale, ImGui::GetContentRegionAvail().x - 130 * scale));
    PictureCombo("##sig", &f.teacher.image_id, int(PictureKind::Signature));
    ImGui::SameLine();
    // The tidying window is handed the teacher's id, and a new teacher has none until saved.
    ImGui::BeginDisabled(f.selectedId == 0);
    if (ImGui::Button("Tidy one...", ImVec2(-FLT_MIN, 0)))
        OpenSignatureTidy(0, f.selectedId, "Signature - " + Shown(f.teacher));
    ImGui::EndDisabled();
    ui::Tooltip(f.selectedId == 0 ? "Save the new teacher first."
                                  : "Load a scanned or photographed signature, tidy it, and make it this teacher's.");

    DrawSignaturePreview(f.teacher.image_id, scale);

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Pupils");
    ImGui::SameLine(x);
    // Teachers who have everything see three ticked, locked boxes, while the bits stored in their
    // record are left as they are.
    const bool everything = TeacherIsEverything();
    ImGui::BeginDisabled(everything);
    bool bits[3] = {};
    // One bit for each box: 1 for Add, 2 for Edit, 4 for Delete. A value of 5 ticks Add and
    // Delete.
    for (int i = 0; i < 3; i++)
        bits[i] = everything || (f.teacher.students & (1 << i)) != 0;
    bool changed = false;
    // The |= runs every Checkbox call. A short-circuiting || would leave out the boxes after a
    // changed one for that frame.
    changed |= ImGui::Checkbox("Add", &bits[0]);
    ImGui::SameLine();
    changed |= ImGui::Checkbox("Edit", &bits[1]);
    ImGui::SameLine();
    changed |= ImGui::Checkbox("Delete", &bits[2]);
    ImGui::EndDisabled();
    // Put together again from all three boxes: Add and Edit without Delete give 1 | 2 = 3.
    if (changed && !everything)
        f.teacher.students = (bits[0] ? 1 : 0) | (bits[1] ? 2 : 0) | (bits[2] ? 4 : 0);
}

// Draws a white card with a line across it and the signature on top. Later shapes cover earlier
// ones, so the order card, line, picture, border matters.
void App::DrawSignaturePreview(int32_t imageId, float scale)
{
    const float width = std::min(ImGui::GetContentRegionAvail().x, 360 * scale);
    // Keeps the card's shape at 466 by 228: a width of 360 gives a height of about 176.
    const float height = width * 228.0f / 466.0f;
    // Read before Dummy, which moves the cursor past the card. Dummy is what reserves the space,
    // as draw-list shapes take up none in the layout.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + width, min.y + height);
    ImGui::Dummy(ImVec2(width, height));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, max, IM_COL32(255, 255, 255, 255));
    const float lineY = min.y + height * 0.55f;
    draw->AddLine(ImVec2(min.x + width * 0.05f, lineY), ImVec2(min.x + width * 0.95f, lineY), IM_COL32(0, 0, 0, 255),
        2 * scale);
    // Centres the words across the card and 30% of the way down, above the line at 55%.
    auto centred = [&](const char* text) {
        const ImVec2 size = ImGui::CalcTextSize(text);
        draw->AddText(ImVec2(min.x + (width - size.x) / 2, min.y + height * 0.3f - size.y / 2),
            IM_COL32(128, 128, 128, 255), text);
    };
    if (imageId == 0) {
        centred("No signature: choose one, or drop a picture here");
    } else {
        WantImage(imageId);
        const ImTextureID texture = SchoolPictureTexture(imageId);
        const auto cached = pictureCache.find(imageId);
        // The texture and the picture's size come from two places, and fitting needs both; with
        // either one lacking, the card says it is loading.
        if (texture != ImTextureID_Invalid && cached != pictureCache.end() && cached->second.image)
            FitPicture(draw, texture, cached->second.image->width, cached->second.image->height, min, max, 4 * scale);
        else
            centred("Loading...");
    }
    draw->AddRect(min, max, IM_COL32(200, 200, 200, 255), 0, 0, 1);
}

// Edits f.access, which stays in its parsed form until SaveTeacher turns it into text for the
// record.
void App::DrawTeacherClasses()
{
    AdminForm& f = admin;
    const float scale = host ? host->DpiScale() : 1.0f;
    const bool everything = TeacherIsEverything();
    if (everything)
        ImGui::TextWrapped("The administrator, head and deputy can open every class.");
    ImGui::BeginDisabled(everything);
    ImGui::Checkbox("Every class", &f.access.all);
    ui::Tooltip("They can open every class.");
    const float height = std::max(120 * scale, ImGui::GetContentRegionAvail().y);
    if (ImGui::BeginTable("##access", 3, ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg, ImVec2(0, height))) {
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableSetupColumn("Class", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("Can open", ImGuiTableColumnFlags_WidthFixed, 80 * scale);
        ImGui::TableSetupColumn("Named as teacher", ImGuiTableColumnFlags_WidthFixed, 130 * scale);
        ImGui::TableHeadersRow();
        for (const legacy::Form& c : schoolData.forms) {
            // Leaves out hidden classes and the teacher's own class, which is chosen on the
            // Details tab.
            if (c.hidden || c.id == f.teacher.form_id)
                continue;
            // The class id lets every row reuse "##can" and "##named". The continue comes before
            // this push, so each push meets its pop.
            ImGui::PushID(c.id);
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(c.name.c_str());
            ImGui::TableNextColumn();
            bool can = f.access.all || AccessHas(f.access.classes, c.name);
            // With Every class on, the box shows ticked and locked, but the form's list of single
            // classes isn't touched, so unticking Every class brings those ticks back. Named as
            // teacher stays usable.
            ImGui::BeginDisabled(f.access.all);
            if (ImGui::Checkbox("##can", &can))
                SetCanOpen(f.access, c.name, can);
            ImGui::EndDisabled();
            ImGui::TableNextColumn();
            bool named = AccessHas(f.access.teaches, c.name);
            if (ImGui::Checkbox("##named", &named))
                SetNamedTeacher(f.access, c.name, named);
            ui::Tooltip("A second teacher: named with the class teacher on reports, with their signature.");
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::EndDisabled();
}

// Works on the record it is given instead of the admin form, so the caller decides whose subjects
// are edited. An empty subjects text means every subject.
void App::DrawTeacherSubjects(legacy::User& record, bool everything, float labelWidth)
{
    const float scale = host ? host->DpiScale() : 1.0f;
    // Returns before anything is written, so the subjects stored for such a teacher stay as they
    // were.
    if (everything) {
        ImGui::TextWrapped("The administrator, head and deputy can write every subject.");
        return;
    }
    std::vector<std::string> ticked = TickedSubjects(record);
    const std::vector<SubjectChoice> choices = SubjectChoices(schoolData.profiles, schoolData.subjects, ticked);
    bool every = ticked.empty();
    // Unticking starts from all the choices ticked, for the user to take some away. It can't start
    // from none, because an empty list already means every subject.
    if (ImGui::Checkbox("Every subject", &every)) {
        ticked.clear();
        if (!every)
            for (const SubjectChoice& c : choices)
                ticked.push_back(c.name);
    }
    ui::Tooltip("Ticked: they write every subject in any class they open. Untick it to choose their subjects.");
    ImGui::TextWrapped("In their own class they write everything. In other classes they can only change the subjects ticked here.");

    // Room kept under the list for the lines that follow it.
    const float below = (ImGui::GetFrameHeightWithSpacing()) * 2 + ImGui::GetStyle().ItemSpacing.y;
    const float height = std::max(120 * scale, ImGui::GetContentRegionAvail().y - below);
    ImGui::BeginDisabled(every);
    if (ImGui::BeginChild("##subjects", ImVec2(0, height), ImGuiChildFlags_Borders)) {
        // One column for each 220 scaled pixels, and at least one: 700 pixels at a scale of 1 give
        // int(3.18) = 3.
        const int columns = std::max(1, int(ImGui::GetContentRegionAvail().x / (220 * scale)));
        if (ImGui::BeginTable("##subjectgrid", columns)) {
            for (const SubjectChoice& c : choices) {
                ImGui::TableNextColumn();
                // Shows what follows the first '>': "Maths>Number" reads "Number", and a name
                // without one is shown whole. The key after ## is the box's hidden identity, as
                // shortened names may be alike.
                const size_t gt = c.name.find('>');
                const std::string label = (gt == std::string::npos ? c.name : c.name.substr(gt + 1)) + "##" + c.key;
                bool on = every || SubjectTicked(ticked, c);
                if (ImGui::Checkbox(label.c_str(), &on))
                    SetSubjectTicked(ticked, c, on);
            }
            ImGui::EndTable();
        }
    }
    ImGui::EndChild();
    ImGui::EndDisabled();
    // Written back on every frame, with or without a click, so the record follows the boxes.
    record.subjects = every ? "" : legacy::JoinList(ticked);
    if (!every && ticked.empty())
        ImGui::TextColored(kRed, "Tick at least one subject (or Every subject).");

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("The others");
    ImGui::SameLine(labelWidth);
    // With every subject ticked there are no others for this choice to apply to, so it is locked.
    // The buttons write censor directly: 0 for greyed, 1 for hidden.
    ImGui::BeginDisabled(every);
    ImGui::RadioButton("Greyed (read only)", &record.censor, 0);
    ui::Tooltip("What they see of the subjects they don't write, in other classes: the text greyed and read-only, or blacked out.");
    ImGui::SameLine();
    ImGui::RadioButton("Hidden", &record.censor, 1);
    ui::Tooltip("What they see of the subjects they don't write, in other classes: the text greyed and read-only, or blacked out.");
    ImGui::EndDisabled();
}

// Checks the form, sends it, and on success fills it again from the user list. The callback reads
// schoolData.users, so it relies on the "getusers" named in the call having brought the list up to
// date.
void App::SaveTeacher()
{
    AdminForm& f = admin;
    const TeacherSaveCheck check = CheckTeacherSave(f.isNew, f.teacher, f.password, f.passwordAgain);
    if (!check.message.empty()) {
        f.message = check.message;
        return;
    }
    // The checked username replaces the typed one, so the form shows what is sent.
    f.teacher.login = check.login;
    // The Classes tab changes f.access alone; without this step its ticks wouldn't be in the
    // record that is sent.
    f.teacher.access = legacy::FormatUserAccess(f.access);
    legacy::Request request = LoginRequest();
    // The username as loaded goes along because the one in the record may have been changed. A new
    // teacher has no earlier one.
    request.AddUser(f.teacher, f.isNew ? std::string() : f.originalLogin, f.password);
    // Copied for the callback, as the form may hold something else by the time the answer comes.
    const std::string login = check.login;
    const std::string password = f.password;
    AdminWrite(f.isNew ? "createuser" : "updateuser", request, {"getusers"},
        [this, login, password](bool ok, const std::string&) {
            if (!ok)
                return; // the form keeps what was typed, the password too
            AdminForm& form = admin;
            // Searched by username because a new teacher has no id in the form yet. Only u.login
            // is lowered here, so login must already be in lower case to match.
            for (const legacy::User& u : schoolData.users)
                if (ToLower(u.login) == login) {
                    form.selectedId = u.id;
                    form.teacher = u;
                    form.originalLogin = u.login;
                    form.access = legacy::ParseUserAccess(u.access);
                }
            form.isNew = false;
            form.password.clear();
            form.passwordAgain.clear();
            // An empty password means it was kept, so there is nothing to give out. Otherwise the
            // message carries the new one, the boxes having just been emptied.
            if (password.empty()) {
                form.message = "Saved.";
            } else {
                form.message = "Saved. Give them their username (";
                form.message += login;
                form.message += ") and password (";
                form.message += password;
                form.message += ").";
            }
        });
}

// Works across frames: deleteId is set, the popup opens, then it is answered. Both answers put
// deleteId back to 0; without that the popup would open again on the next frame.
void App::DrawDeleteTeacherPopup()
{
    AdminForm& f = admin;
    if (f.deleteId != 0 && !ImGui::IsPopupOpen("Delete teacher?")) {
        ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
        ImGui::OpenPopup("Delete teacher?");
    }
    if (!ImGui::BeginPopupModal("Delete teacher?", nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    ImGui::Text("Delete %s? They won't be able to sign in. What they wrote stays.", Shown(f.teacher).c_str());
    const float button = 100 * (host ? host->DpiScale() : 1.0f);
    if (ImGui::Button("Delete", ImVec2(button, 0))) {
        // Names the account by its loaded username in lower case, so text typed in the Username
        // box since then has no effect.
        AdminWrite("deleteuser", LoginRequest().AddText("old", ToLower(f.originalLogin)), {"getusers"},
            [this](bool ok, const std::string&) {
                // Success empties the form by dropping the selection. After a failure the teacher
                // stays chosen, ready for another try.
                if (ok)
                    admin.selectedId = 0;
            });
        f.deleteId = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    // Escape is tested here so that it clears deleteId just as Cancel does.
    if (ImGui::Button("Cancel", ImVec2(button, 0)) || ImGui::IsKeyPressed(ImGuiKey_Escape)) {
        f.deleteId = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

} // namespace qv
