// The E-Mail Documents window: the mail settings, the send list with each
// pupil's result, progress while a run is under way, and its buttons.
#include "app/app.h"

#include <algorithm>

#include "core/dock.h"
#include "core/widgets.h"
#include "imgui.h"
#include "imgui_stdlib.h"
#include "output/email_settings.h"
#include "platform/host.h"

namespace qv {

namespace {

constexpr ImVec4 kGreen(0.15f, 0.6f, 0.25f, 1.0f);
constexpr ImVec4 kRed(0.85f, 0.2f, 0.2f, 1.0f);

// Searching backwards from position 0 can match at the very start and nowhere else, so long texts
// aren't scanned.
bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

// Tooltips show over disabled controls too.
void Tip(const char* text)
{
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip | ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", text);
}

// Puts the text on the line of the next control and moves to column, so the controls line up
// whatever the label's length.
void Label(const char* text, float column)
{
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    ImGui::SameLine(column);
}

// Counts rows, not addresses: a pupil with two addresses counts once, which is what the Send
// button and its question need.
int WithAddresses(const std::vector<EmailRecipient>& rows)
{
    return int(std::count_if(rows.begin(), rows.end(), [](const EmailRecipient& r) { return !r.addresses.empty(); }));
}

// Draws a copy of the send list, so it needs no lock. The height is given in pixels; s scales the
// fixed columns for the display.
void DrawRows(const std::vector<EmailRecipient>& rows, float height, float s)
{
    const ImGuiTableFlags flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders
        | ImGuiTableFlags_ScrollY;
    // EndTable belongs to a BeginTable that returned true, so this early return must skip it.
    if (!ImGui::BeginTable("##emailrows", 4, flags, ImVec2(0, height)))
        return;
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("UPN", ImGuiTableColumnFlags_WidthFixed, 110 * s);
    ImGui::TableSetupColumn("Name", ImGuiTableColumnFlags_WidthFixed, 160 * s);
    ImGui::TableSetupColumn("E-Mail", ImGuiTableColumnFlags_WidthStretch, 2.0f);
    ImGui::TableSetupColumn("Result", ImGuiTableColumnFlags_WidthStretch, 1.5f);
    ImGui::TableHeadersRow();
    for (const EmailRecipient& row : rows) {
        // The row's address serves as the ID, as names and UPNs may be empty or repeated. It holds
        // for this frame, which is enough here.
        ImGui::PushID(&row);
        ImGui::TableNextRow();
        const bool none = row.addresses.empty();
        // Red covers the UPN, the name and the missing address. It is popped before the tooltip
        // and the Result column, which choose their own colours.
        if (none)
            ImGui::PushStyleColor(ImGuiCol_Text, kRed);
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(row.upn.c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(row.name.c_str());
        ImGui::TableNextColumn();
        if (none) {
            ImGui::TextUnformatted("(no email address)");
            ImGui::PopStyleColor();
            Tip("Add a parent's address in Admin > Pupils (or the pupil's details).");
        } else {
            std::string joined;
            // The separator goes in before each address but the first: two addresses give "first;
            // second".
            for (const std::string& a : row.addresses)
                joined += (joined.empty() ? "" : "; ") + a;
            ImGui::TextUnformatted(joined.c_str());
        }
        ImGui::TableNextColumn();
        // Until the row is done its Result cell stays empty.
        if (row.done) {
            ImGui::TextColored(row.sent ? kGreen : kRed, "%s", row.status.c_str());
            if (!row.sent)
                Tip(row.status.c_str());
        }
        ImGui::PopID();
    }
    ImGui::EndTable();
}

} // namespace

// Runs on every frame. It first collects a finished run, then draws the settings, the send list,
// the progress or notice, and the buttons. The fields edit the window state directly; StartEmail
// copies them into its request, so a run works from its own values.
void App::DrawEmailWindow()
{
    EmailWindowState& e = email;
    EmailJob& job = e.job;
    // Comes before the test for an open window, so a run that ends after the window was closed is
    // still collected and its summary goes to the status line. Clearing finished makes this happen
    // once per run.
    if (job.finished && !job.running) {
        job.finished = false;
        {
            // The summary, log and results are shared with the job, so they are copied under its
            // lock and used from the copies afterwards.
            std::lock_guard<std::mutex> hold(job.lock);
            e.notice = job.summary;
            e.log = job.log;
            // False after a test, whose single made-up row has no place in the pupils' table.
            if (e.showResults)
                e.lastResults = job.results;
        }
        if (!e.open)
            SetStatus(e.notice);
    }
    if (!e.open)
        return;
    const float s = host ? host->DpiScale() : 1.0f;
    const bool running = job.running;
    ImGui::SetNextWindowSize(ImVec2(760 * s, 680 * s), ImGuiCond_FirstUseEver);
    bool open = true;
    // ImGui takes the window's identity from what follows "###", so the title before it can change
    // without losing the saved position and size. dock::End below is called whether or not this
    // returns true.
    if (dock::Begin("E-Mail Documents###emaildocs", &open, dock::kWindowNoDocking)) {
        const float column = 110 * s;
        // The settings and the choice of pupils can't be changed during a run; Stop and Close lie
        // outside the disabled parts.
        ImGui::BeginDisabled(running);
        Label("Server", column);
        ImGui::SetNextItemWidth(-FLT_MIN);
        ImGui::InputText("##server", &e.server);
        static const std::string serverTip = std::string("The school's outgoing mail server (SMTP), for example ")
            + kEmailExampleServer + " or " + kEmailOtherExampleServer + ".";
        Tip(serverTip.c_str());

        Label("Encryption", column);
        ImGui::SetNextItemWidth(160 * s);
        const char* modes[] = {"Unencrypted", "SSL/TLS", "STARTTLS"};
        // The kept value serves as an index into three names, so a value outside 0 to 2 is pulled
        // in before the list is drawn.
        int mode = std::clamp(e.security, 0, 2);
        if (ui::Combo("##security", &mode, modes, 3)) {
            e.security = mode;
            // The port follows a newly picked encryption. A port typed by hand stays until the
            // encryption is picked again.
            e.port = smtp::DefaultPort(smtp::Security(mode));
        }
        Tip("STARTTLS (port 587) for most mail services; SSL/TLS (port 465) for some. Unencrypted (port 25) sends the "
            "password as plain text: only for a mail server on the school's own network.");
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Port");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(110 * s);
        ImGui::InputInt("##port", &e.port, 1, 100);
        // Applied on each frame, so a typed 0 becomes 1 and 70000 becomes 65535 before StartEmail
        // can read it.
        e.port = std::clamp(e.port, 1, 65535);

        Label("User name", column);
        ImGui::SetNextItemWidth(-FLT_MIN);
        ImGui::InputText("##user", &e.user);
        Tip("Usually the school's email address. Empty for a server that doesn't ask for one.");
        Label("Password", column);
        ImGui::SetNextItemWidth(-FLT_MIN);
        // Typing ties the password to the school signed in now. OpenEmailWindow compares this and
        // forgets the password when the school has changed.
        if (ImGui::InputText("##password", &e.password, ImGuiInputTextFlags_Password))
            e.passwordSchool = credentials.licence;
        Tip("For security reasons your password is not saved on our servers: it's kept only until you close the "
            "program.\nSome mail services (Gmail, Microsoft 365 with extra security) need an \"app password\" made in the "
            "account's settings.");
        Label("From", column);
        ImGui::SetNextItemWidth(-FLT_MIN);
        ImGui::InputText("##from", &e.from);
        static const std::string fromTip = std::string("The address the emails come from (and the test goes to), for "
            "example ") + kEmailExampleOffice + ".\n\"" + kEmailExampleSchool + "\" <" + kEmailExampleOffice
            + "> shows the school's name too.";
        Tip(fromTip.c_str());
        ImGui::Separator();

        const char* fieldsTip = "[forename], [surname], [report], [teacher], [class] and [head] are filled in for each pupil.";
        Label("Subject", column);
        ImGui::SetNextItemWidth(-FLT_MIN);
        ImGui::InputText("##subject", &e.subject);
        Tip(fieldsTip);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Message");
        ImGui::InputTextMultiline("##body", &e.message, ImVec2(-FLT_MIN, 110 * s));
        Tip(fieldsTip);
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + column);
        if (ImGui::SmallButton("Reset the subject and message")) {
            e.subject = kEmailDefaultSubject;
            e.message = kEmailDefaultMessage;
        }

        Label("Attach", column);
        if (ImGui::RadioButton("Pictures of the pages", !e.attachPdf))
            e.attachPdf = false;
        Tip("Each page as a picture (page1of2.png...), which opens on any phone or computer.");
        ImGui::SameLine();
        if (ImGui::RadioButton("A PDF", e.attachPdf))
            e.attachPdf = true;
        Tip("The whole report as one PDF, as Backups > Report as PDF makes it.");
        ImGui::SameLine(0, 24 * s);
        ImGui::Checkbox("Higher quality", &e.higherQuality);
        Tip(e.attachPdf ? "Lossless pages (bigger files); otherwise JPEG pages, as a photocopy."
                        : "Full-size JPEG pictures (bigger files); otherwise half-size PNG pictures.");

        Label("Send to", column);
        // Picking either choice, even the one already set, leaves the results and goes back to the
        // live send list, which allows Send again.
        if (ImGui::RadioButton("Selected pupils", !e.wholeClass)) {
            e.wholeClass = false;
            e.showResults = false;
        }
        ImGui::SameLine();
        if (ImGui::RadioButton("Everyone listed", e.wholeClass)) {
            e.wholeClass = true;
            e.showResults = false;
        }
        ImGui::EndDisabled();

        // The table has three sources: the job's growing results during a run, the kept results
        // after it, and otherwise a list built from the current pupils. The shared results are
        // copied so that the lock isn't held while drawing.
        std::vector<EmailRecipient> rows;
        if (running && e.showResults) {
            std::lock_guard<std::mutex> hold(job.lock);
            rows = job.results;
        } else if (!running && e.showResults) {
            rows = e.lastResults;
        } else {
            rows = EmailRecipients(e.wholeClass);
        }
        const ImGuiStyle& style = ImGui::GetStyle();
        // Room for two lines of controls with their spacing, plus a little for the separator. The
        // table gets the rest, but at least 80 scaled pixels in a low window.
        const float reserve = 2 * (ImGui::GetFrameHeight() + style.ItemSpacing.y) + 2 * style.ItemSpacing.y;
        DrawRows(rows, std::max(80 * s, ImGui::GetContentRegionAvail().y - reserve), s);

        const int withAddress = WithAddresses(rows);
        if (running) {
            // The total can be 0, and the bar's fraction divides by it; 1 keeps that division
            // valid while the label still shows the real numbers.
            const int total = std::max(1, int(job.total));
            const std::string label = e.lastWasTest ? std::string("Sending the test...")
                                                    : std::to_string(job.done) + " of " + std::to_string(job.total);
            // The bar leaves exactly the Stop button's 120 scaled pixels and one gap, so both fit
            // on the line.
            ImGui::ProgressBar(float(job.done) / float(total),
                ImVec2(ImGui::GetContentRegionAvail().x - 120 * s - style.ItemSpacing.x, 0), label.c_str());
            ImGui::SameLine();
            if (ImGui::Button("Stop", ImVec2(120 * s, 0)))
                job.Stop();
            busyThisFrame = true;
        } else if (!e.notice.empty()) {
            // The colour hangs on the notice's first words. "Put " comes from StartEmail, so
            // rewording a message there can turn it from red to plain.
            const bool red = StartsWith(e.notice, "Stopped") || StartsWith(e.notice, "The test failed")
                || StartsWith(e.notice, "Put ");
            if (red)
                ImGui::PushStyleColor(ImGuiCol_Text, kRed);
            ImGui::TextWrapped("%s", e.notice.c_str());
            if (red)
                ImGui::PopStyleColor();
        } else {
            ImGui::Text("%d of %zu %s an email address.", withAddress, rows.size(),
                        withAddress == 1 ? "pupil has" : "pupils have");
        }
        ImGui::Separator();

        const ImVec2 button(120 * s, 0);
        ImGui::BeginDisabled(running);
        if (ImGui::Button("Test", button))
            StartEmail(true);
        Tip("Sends one email to the From address, with nothing attached, to check the settings.");
        ImGui::SameLine();
        // With the results on show, Send is off so that a second click can't email the same pupils
        // again; a fresh choice under "Send to" turns it back on.
        ImGui::BeginDisabled(withAddress == 0 || e.showResults);
        if (ImGui::Button("Send...", button))
            ImGui::OpenPopup("Send the reports?");
        ImGui::EndDisabled();
        if (e.showResults)
            Tip("Choose Selected pupils or Everyone listed again to send more.");
        ImGui::SameLine();
        ImGui::BeginDisabled(e.log.empty());
        // The log is copied into the delayed call, so a run started in the meantime, which clears
        // e.log, can't empty what is saved.
        if (ImGui::Button("Save log...", button))
            RunLater([this, log = e.log] { SaveEmailLog(log); });
        ImGui::EndDisabled();
        Tip("What was said with the mail server (not your password), for whoever looks after the school's email.");
        ImGui::EndDisabled();
        ImGui::SameLine();
        // Pushes Close to the right edge. The lower bound of 0 keeps it from sliding back over the
        // other buttons when the window is narrow.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - button.x));
        if (ImGui::Button("Close", button))
            open = false;

        // The text is also the popup's ID and must match the one given to OpenPopup, at the same
        // ID level.
        if (ImGui::BeginPopupModal("Send the reports?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
            ImGui::Text("Email %d %s now, each to the addresses in their record?", withAddress,
                        withAddress == 1 ? "pupil's report" : "pupils' reports");
            // With 28 rows of which 25 have an address, 3 are named as left out.
            const int without = int(rows.size()) - withAddress;
            if (without > 0)
                ImGui::Text("%d without an email address will be left out.", without);
            ImGui::TextUnformatted("Each email goes as soon as it's made: it can't be called back.");
            if (ImGui::Button("Send", button)) {
                // StartEmail builds its own recipient list from wholeClass; the rows drawn here
                // serve just for the counts.
                StartEmail(false);
                ImGui::CloseCurrentPopup();
            }
            ImGui::SameLine();
            if (ImGui::Button("Cancel", button) || ImGui::IsKeyPressed(ImGuiKey_Escape))
                ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
    }
    dock::End();
    // Either the title bar's cross or Close ends up here. The job isn't touched, so a run goes on
    // with the window closed.
    if (!open)
        e.open = false;
}

} // namespace qv
