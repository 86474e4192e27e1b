// The GDPR window: the school's data-protection contact, the export and
// import buttons, and the request to forget the school.
#include "app/app.h"

#include <algorithm>

#include "core/dock.h"
#include "core/today.h"
#include "core/widgets.h"
#include "imgui.h"
#include "imgui_stdlib.h"
#include "import/gdpr_matching.h"
#include "maintenance/icons.h"
#include "platform/process.h"
#include "platform/host.h"
#include "school/load_steps.h"
#include "server/address.h"
#include "server/request.h"
#include "server/text_helpers.h"

namespace qv {

namespace {

// Shows and changes the school's data-protection record and leads on to the export and import of
// its data. OpenGdprWindow fills the shared gdpr state from the stored record, DrawGdprWindow
// draws from that state and turns button presses into calls, and saving a contact or asking to be
// forgotten makes an edited copy of the record for SendGdprInfo. The copy replaces the stored
// record only after a good reply; until then gdpr.busy keeps the contact and forget fields
// disabled. A person's name and position are held as one text with a bar between them.
constexpr ImVec4 kRed(0.85f, 0.2f, 0.2f, 1.0f);
const char* const kTimeFormat = "%Y-%m-%d %H:%M:%S";

// Without a bar, find gives npos and substr returns the whole text, so a record holding just a
// name still shows that name. "Jo|Head" gives "Jo".
std::string BeforeBar(const std::string& text) { return text.substr(0, text.find('|')); }
std::string AfterBar(const std::string& text)
{
    // Splits at the first bar: "Jo|Head" gives "Head". The missing bar needs its own case, because
    // npos + 1 wraps to 0 and would return the whole text as the position.
    size_t bar = text.find('|');
    return bar == std::string::npos ? std::string() : text.substr(bar + 1);
}
// Keeps the ten characters of the date part: "2024-03-05 14:30:00" becomes "2024-03-05". A shorter
// or empty text comes back whole, since substr from 0 can't go out of range.
std::string DateOf(const std::string& text) { return text.substr(0, 10); }

void FullWidthField(const char* label, const char* id, std::string& text)
{
    ImGui::TextUnformatted(label);
    // A negative width is measured from the right edge, so the field fills the line under its
    // label. The id starts with ## so that ImGui doesn't draw it as a second label.
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputText(id, &text);
}

} // namespace

// Can be called while the window is already up: the state is rebuilt only when it was closed, so
// half-typed fields, the log and a running export survive a second call. With startExport it goes
// straight on to an export, unless one is already running.
void App::OpenGdprWindow(bool startExport)
{
    if (!IsAdministrator()) {
        SetStatus("Only the school's administrator can do that.");
        return;
    }
    if (!gdpr.open) {
        gdpr = GdprState();
        const legacy::GdprInfo& record = GdprRecord(schoolData);
        gdpr.officer = BeforeBar(record.name);
        gdpr.position = AfterBar(record.name);
    }
    gdpr.open = true;
    if (startExport && !gdpr.exporting)
        GdprExport();
}

void App::DrawGdprWindow()
{
    GdprState& s = gdpr;
    if (!s.open)
        return;
    // Checked again on each draw, not just on opening, because the user's rights can change while
    // the window is up.
    if (!IsAdministrator()) {
        s.open = false;
        return;
    }
    const float scale = host ? host->DpiScale() : 1.0f;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(
        ImVec2(std::min(viewport->Size.x * 0.95f, 640 * scale), std::min(viewport->Size.y * 0.92f, 640 * scale)),
        ImGuiCond_Appearing);
    ImGui::SetNextWindowSizeConstraints(ImVec2(360 * scale, 320 * scale), ImVec2(FLT_MAX, FLT_MAX));
    bool open = true;
    if (dock::Begin("GDPR information###gdpr", &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking)) {
        icons::DrawBanner("gdpr", "GDPR information");
        const legacy::GdprInfo& record = GdprRecord(schoolData);
        // Height kept free under the scrolling body for the status line, the separator and the row
        // of buttons. BeginChild takes it as a negative height, meaning "leave this much below".
        const float below = ImGui::GetFrameHeightWithSpacing() * 2 + ImGui::GetStyle().ItemSpacing.y * 2;
        ImGui::BeginChild("##gdprbody", ImVec2(0, -below));
        if (s.intro) {
            const std::string over = platform::EnvironmentVariable("QV_SERVER");
            const bool ssl = legacy::BaseAddress(over.empty() ? std::string("host") : over, settings.use_ssl)
                                 .rfind("https://", 0) == 0;
            std::string intro = "General Data Protection Regulation (GDPR). Data is collected only for specific, "
                                "explicit and legitimate purposes; sensitive data is encoded before it leaves your "
                                "computer and encrypted; passwords are kept as one-way hashes; ";
            intro += ssl ? "connections are private (SSL)" : "this connection isn't encrypted (SSL is off)";
            intro += "; data is kept only as long as necessary and can be exported in a machine-readable form.";
            ImGui::TextWrapped("%s", intro.c_str());
            ImGui::Spacing();
            ImGui::TextWrapped("If we need to contact someone at your school about data protection, who should it be?");
            ImGui::Spacing();
        }

        ImGui::SeparatorText("Data protection contact");
        ImGui::BeginDisabled(s.busy);
        FullWidthField("Name", "##officer", s.officer);
        FullWidthField("Position", "##position", s.position);
        // Saving needs both halves filled in and something changed. The fields are joined just as
        // the record stores them: with "Jo|Head" stored, Jo and Head leave the button disabled
        // until one of them is edited.
        ImGui::BeginDisabled(s.officer.empty() || s.position.empty() || s.officer + "|" + s.position == record.name);
        if (ImGui::Button("Save contact"))
            GdprSaveContact();
        ImGui::EndDisabled();
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (legacy::IsRealDate(record.date))
            ImGui::Text("Given %s", DateOf(record.date).c_str());
        else
            ImGui::TextUnformatted("Not given yet");

        ImGui::SeparatorText("Export the school's data");
        ImGui::TextWrapped("Everything the school has on the server (pupils, teachers, classes, layouts, every report "
                           "and picture) in one file. A full download is allowed once every 90 days; otherwise the "
                           "file has the copy on this computer.");
        ImGui::Text("Last full download: %s",
                    legacy::IsRealDate(record.backupDate) ? DateOf(record.backupDate).c_str() : "never");
        if (!s.log.empty()) {
            ImGui::BeginChild("##log", ImVec2(-FLT_MIN, 140 * scale), ImGuiChildFlags_Borders);
            for (const std::string& line : s.log)
                ImGui::TextWrapped("%s", line.c_str());
            // Keeps the newest line in view while the export writes to the log. Once it ends the
            // scrolling stops, so the user can read back through the lines.
            if (s.exporting)
                ImGui::SetScrollHereY(1.0f);
            ImGui::EndChild();
        }

        ImGui::SeparatorText("Forget the school");
        // Once a deletion date is on record the form gives way to the details of the request, so a
        // second request can't be sent from here.
        if (legacy::IsRealDate(record.deleteDate)) {
            ImGui::TextWrapped("Deletion of all the school's personal data was requested on %s by %s (%s).",
                               DateOf(record.deleteDate).c_str(), BeforeBar(record.deleteName).c_str(),
                               AfterBar(record.deleteName).c_str());
        } else {
            ImGui::TextWrapped("Asks us to delete all of the school's personal data: pupils, reports, teachers and "
                               "pictures. It can't be undone, so export the data first if you may need it.");
            ImGui::BeginDisabled(s.busy);
            FullWidthField("Your name", "##forgetname", s.forgetName);
            FullWidthField("Your position", "##forgetposition", s.forgetPosition);
            ImGui::BeginDisabled(s.forgetName.empty() || s.forgetPosition.empty());
            ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.75f, 0.2f, 0.2f, 1));
            ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.85f, 0.25f, 0.25f, 1));
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
            if (ImGui::Button("Forget...")) {
                // Just a flag, because this button is inside the scrolling child. ImGui ties a
                // popup to the window and ID stack where it is opened, so OpenPopup has to be
                // called outside the child, beside BeginPopupModal. The tick is cleared so that
                // each attempt needs it afresh.
                s.askForget = true;
                s.understood = false;
            }
            ImGui::PopStyleColor(3);
            ImGui::EndDisabled();
            ImGui::EndDisabled();
        }
        ImGui::EndChild();

        // The wording of the message picks its colour: a text starting with "Saved" is drawn
        // plainly and any other in red. The success messages in SendGdprInfo must therefore keep
        // that first word. The empty line keeps the buttons from moving when there is nothing to
        // say.
        if (s.exporting)
            ImGui::Text("Exporting... %d files so far", int(s.files.size()));
        else if (s.message.rfind("Saved", 0) == 0)
            ImGui::TextUnformatted(s.message.c_str());
        else if (!s.message.empty())
            ImGui::TextColored(kRed, "%s", s.message.c_str());
        else
            ImGui::NewLine();
        ImGui::Separator();
        ImGui::BeginDisabled(s.exporting || s.busy);
        if (ImGui::Button("Export...") && !s.exporting)
            GdprExport();
        ImGui::EndDisabled();
        ui::Tooltip("Save the whole school as a .gdpr file (named after the licence, which an import needs).");
        ImGui::SameLine();
        if (ImGui::Button("Import..."))
            OpenGdprImport();
        ui::Tooltip("Bring a .gdpr export into this school.");
        // The button's width is its text plus the padding on both sides. With 300 units left and a
        // 50-unit button the cursor moves on by 250, which puts Close at the right edge; in a
        // narrow window it stays where it is.
        const float closeWidth = ImGui::CalcTextSize("Close").x + ImGui::GetStyle().FramePadding.x * 2;
        ImGui::SameLine();
        if (ImGui::GetContentRegionAvail().x > closeWidth)
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - closeWidth);
        if (ImGui::Button("Close"))
            open = false;

        if (s.askForget) {
            // The flag is cleared at once, so the popup is opened in one frame and can then be
            // closed normally.
            ImGui::OpenPopup("Forget the school?");
            s.askForget = false;
        }
        ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
        if (ImGui::BeginPopupModal("Forget the school?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
            ImGui::TextUnformatted("Delete all of the school's personal data?");
            ImGui::TextUnformatted("Pupils, reports, teachers and pictures will be deleted for good. There's no undo.");
            ImGui::Checkbox("I understand, and the school's data has been exported if it's needed", &s.understood);
            ImGui::BeginDisabled(!s.understood);
            if (ImGui::Button("Forget")) {
                GdprForget();
                ImGui::CloseCurrentPopup();
            }
            ImGui::EndDisabled();
            ImGui::SameLine();
            if (ImGui::Button("Cancel") || ImGui::IsKeyPressed(ImGuiKey_Escape))
                ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
    }
    // Called whatever dock::Begin returned, as with ImGui's own Begin and End.
    dock::End();
    // A close asked for during an export is dropped, so the window stays up with its progress.
    if (!open && !s.exporting)
        s.open = false;
}

void App::GdprSaveContact()
{
    // Starts from a copy of the stored record, so the backup and deletion details are sent back
    // unchanged. Each half goes through RemoveBars before the joining bar is added, because
    // BeforeBar and AfterBar split at the first one they meet.
    legacy::GdprInfo record = GdprRecord(schoolData);
    record.date = LocalTimeText(kTimeFormat);
    record.name = legacy::RemoveBars(gdpr.officer) + "|" + legacy::RemoveBars(gdpr.position);
    SendGdprInfo(record, false);
}

void App::GdprForget()
{
    legacy::GdprInfo record = GdprRecord(schoolData);
    record.deleteDate = LocalTimeText(kTimeFormat);
    record.deleteName = legacy::RemoveBars(gdpr.forgetName) + "|" + legacy::RemoveBars(gdpr.forgetPosition);
    SendGdprInfo(record, true);
}

// The callback runs after the caller's local record has gone, so it holds its own copy. Nothing in
// schoolData changes on a failed reply, and the typed fields stay for another try.
void App::SendGdprInfo(const legacy::GdprInfo& record, bool forget)
{
    if (!client)
        return;
    // Set after the client check, since nothing would clear it again if no request went out.
    gdpr.busy = true;
    legacy::Request request = LoginRequest();
    request.AddGdprInfo(record);
    client->Send("updatedetails", request.Body(), 1, [this, record, forget](const legacy::Reply& reply) {
        gdpr.busy = false;
        if (!reply.ok) {
            gdpr.message = forget ? "Something went wrong with the 'forget' request, please try again later ("
                                        + reply.message + ")."
                                  : "It wasn't saved: " + reply.message;
            return;
        }
        // Both copies are replaced together, so they can't disagree while the details are being
        // fetched again.
        schoolData.account.gdpr = record;
        schoolData.details.gdpr = record;
        if (forget) {
            gdpr.message = "Saved: the school's personal data is now scheduled for deletion.";
        } else {
            gdpr.intro = false;
            gdpr.message = "Saved. Thank you.";
        }
        // The details again, so that the copy on this computer holds the
        // saved record too.
        ReloadTables({"getdetails"}, {});
    });
}

} // namespace qv
