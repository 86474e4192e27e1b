// The quickstart and new set of reports wizard: one form, its checks, and
// the steps that make the report set, the school's details, the layout, the
// class and the administrator's record, one request at a time.
#include "app/app.h"

#include <algorithm>
#include <cstdlib>

#include "admin/quickstart.h"
#include "core/base64.h"
#include "core/dock.h"
#include "core/text.h"
#include "core/today.h"
#include "core/widgets.h"
#include "imgui.h"
#include "imgui_stdlib.h"
#include "platform/host.h"
#include "server/request.h"

namespace qv {

namespace {

// Fills in a form with likely answers, checks it, then carries out its steps as a chain of server
// requests. The window edits the shared quickstart state, and the chain reads its answers from
// there and stores the ids it obtains for later steps. OpenQuickstart must run first, as it
// replaces that state; StartQuickstart then checks the answers and enters QuickstartStep at the
// current step number. Each reply either moves the number on and runs the next step, or stops with
// a message and leaves the number where it was, so that a new start can go on from there. Once
// past the last step, the window closes and the new set is loaded for the chosen class.
constexpr ImVec4 kRed(0.85f, 0.2f, 0.2f, 1.0f);

int ThisYear() { return std::atoi(LocalTimeText("%Y").c_str()); }

// The layout id a class uses in one season: 1 and 2 have fields of their own, and 0 or any other
// value falls back to profile_id. An id of 0 is treated as no layout chosen.
int32_t SlotOf(const legacy::Form& form, int season)
{
    return season == 1 ? form.profile1_id : season == 2 ? form.profile2_id : form.profile_id;
}

// The same choice as a reference, so that one season's layout can be assigned in place. Both
// versions must keep the same mapping, or the form would show one slot and the save would write
// another.
int32_t& SlotOf(legacy::Form& form, int season)
{
    return season == 1 ? form.profile1_id : season == 2 ? form.profile2_id : form.profile_id;
}

// The last class with that name, compared trimmed and without case.
const legacy::Form* ClassNamed(const std::vector<legacy::Form>& forms, const std::string& name)
{
    // Stays null when no name matches. The result points into the vector passed in, so it must not
    // be kept across a reload of the classes.
    const legacy::Form* found = nullptr;
    for (const legacy::Form& f : forms)
        if (TrimLower(f.name) == TrimLower(name))
            found = &f;
    return found;
}

} // namespace

// Builds a fresh state from the loaded school data and the signed-in teacher. The guesses build on
// each other: the class comes first, then the season, and the layout needs both.
void App::OpenQuickstart()
{
    // A second call leaves an open wizard alone; otherwise it would wipe what has been typed and
    // the progress of a running chain.
    if (quickstart.open)
        return;
    QuickstartState q;
    q.open = true;
    q.first = schoolData.reports.empty();
    q.school = schoolData.details.name;
    q.email = schoolData.details.email;
    q.yourName = teacher.fullname;
    // Someone with a class counts as teaching, and so does someone with no name recorded yet. A
    // named user without a class starts on No.
    q.teacher = teacher.form_id != 0 || Trim(teacher.fullname).empty();
    // The teacher's own class goes first, then the class in view if its id is positive. With
    // neither it is 0, and the first class in the list is used below.
    const int32_t form = teacher.form_id != 0 ? teacher.form_id : view.form > 0 ? view.form : 0;
    for (const legacy::Form& f : schoolData.forms)
        if (f.id == form && form != 0)
            q.className = f.name;
    if (q.className.empty() && !schoolData.forms.empty())
        q.className = schoolData.forms.front().name;
    q.season = QuickstartSeason(std::atoi(LocalTimeText("%m").c_str()));
    q.setName = QuickstartDefaultName(q.season, ThisYear());
    if (!layoutLibrary.listed)
        ScanLayoutLibrary();
    for (const legacy::Form& f : schoolData.forms)
        if (TrimLower(f.name) == TrimLower(q.className))
            q.layoutId = SlotOf(f, q.season);
    // The class has no layout for this season, or no class matched. The first library layout is
    // offered; with an empty library, the first of the school's layouts that isn't hidden.
    if (q.layoutId == 0) {
        if (!layoutLibrary.items.empty()) {
            q.libraryIndex = 0;
        } else {
            for (const legacy::Profile& p : schoolData.profiles)
                if (!p.hidden) {
                    q.layoutId = p.id;
                    break;
                }
        }
    }
    // Replaces the whole state, so the step number, ids and message of an earlier run are gone.
    quickstart = std::move(q);
}

// Called with false by the OK button and with true by the confirmation popup. The checks run both
// times, since the first call returns before anything is sent when a confirmation is needed.
void App::StartQuickstart(bool confirmed)
{
    QuickstartState& q = quickstart;
    q.message.clear();
    // Going on after a failure: the set made before it is this run's own,
    // not one whose name is taken, as long as its name wasn't changed since;
    // a new name starts again with a set of that name.
    bool resuming = false;
    if (q.step > 0 && q.newReportId != 0)
        for (const legacy::Report& r : schoolData.reports)
            if (r.id == q.newReportId && TrimLower(r.name) == TrimLower(q.setName))
                resuming = true;
    // The names the check compares against. When resuming, this run's own set is left out;
    // otherwise its name would count as taken and the run could not go on.
    std::vector<legacy::Report> others;
    for (const legacy::Report& r : schoolData.reports)
        if (!resuming || r.id != q.newReportId)
            others.push_back(r);
    q.message = CheckQuickstart(q, others, ThisYear());
    if (!q.message.empty())
        return;
    // A school with no report sets yet has nothing to archive, so it starts without being asked.
    if (!confirmed && !q.first) {
        q.askConfirm = true;
        return;
    }
    q.running = true;
    // When resuming, the step number is kept: after a failure at step 3, the run enters step 3
    // again and steps 0 to 2 are not repeated.
    if (!resuming)
        q.step = 0;
    QuickstartStep();
}

// Runs the next step straight away, so a step with nothing to do passes control on within the same
// call, without waiting for a reply.
void App::NextQuickstartStep()
{
    quickstart.step++;
    QuickstartStep();
}

// Ends the run but keeps the window open and the step number and ids unchanged, which is what
// StartQuickstart needs to resume.
void App::FailQuickstart(const std::string& message)
{
    quickstart.message = message;
    quickstart.running = false;
}

// Starts the work of the current step and returns; the rest happens in the reply's callback. Each
// step must end in exactly one of NextQuickstartStep, FailQuickstart or FinishQuickstart, or the
// form would stay disabled with running set.
void App::QuickstartStep()
{
    QuickstartState& q = quickstart;
    if (!client)
        return FailQuickstart("Sign in first.");
    // Each step's request, and what its reply does next.
    auto send = [this](const std::string& name, const legacy::Request& fields, std::string failure,
                    std::function<void()> then) {
        // The failure text and the continuation are captured by copy, because the reply may arrive
        // after this function has returned and its locals are gone.
        client->Send(name, fields.Body(), 1, [this, failure, then](const legacy::Reply& reply) {
            if (!reply.ok)
                return FailQuickstart(failure + reply.message);
            then();
        });
    };
    switch (q.step) {
    case 0: {
        legacy::Request fields = LoginRequest();
        fields.AddText("name", q.setName).AddNumber("layout", q.season);
        // The new set's id is found by reading the reports back and matching the name; the last
        // match wins. If the name isn't in the table, the run stops here, since later steps need
        // the id.
        send("uploadreport", fields, "The report set wasn't made: ", [this] {
            ReloadTables({"getreports"}, [this](bool) {
                QuickstartState& s = quickstart;
                s.newReportId = 0;
                for (const legacy::Report& r : schoolData.reports)
                    if (TrimLower(r.name) == TrimLower(s.setName))
                        s.newReportId = r.id;
                if (s.newReportId == 0)
                    return FailQuickstart("Unable to properly create the report set.");
                NextQuickstartStep();
            });
        });
        return;
    }
    case 1: {
        const legacy::School& d = schoolData.details;
        // Nothing to write when the name, e-mail and current report set already match.
        if (d.name == q.school && d.email == q.email && d.report == q.newReportId)
            return NextQuickstartStep();
        // Starts from a copy of the loaded details, so that the fields the wizard doesn't show are
        // sent back as they were.
        legacy::School details = d;
        details.name = q.school;
        details.email = q.email;
        details.report = q.newReportId;
        legacy::Request fields = LoginRequest();
        fields.AddSchool(details);
        send("updatedetails", fields, "The school's details weren't saved: ",
            [this] { ReloadTables({"getdetails"}, [this](bool) { NextQuickstartStep(); }); });
        return;
    }
    case 2: {
        // No library layout is chosen, so layoutId already holds one of the school's layouts and
        // nothing needs importing.
        if (q.libraryIndex < 0 || q.libraryIndex >= int(layoutLibrary.items.size()))
            return NextQuickstartStep();
        const layout::LibraryItem item = layoutLibrary.items[size_t(q.libraryIndex)];
        ImportLayoutFile(item.text, [this, name = item.name](bool ok, const std::string& message) {
            if (!ok)
                return FailQuickstart(message);
            QuickstartState& s = quickstart;
            // The class step needs the id of the imported layout. The editor's current layout is
            // the fallback; a school layout with the library item's name takes precedence, the
            // last one if several match.
            s.layoutId = layoutEditor.current;
            for (const legacy::Profile& p : schoolData.profiles)
                if (TrimLower(p.name) == TrimLower(name))
                    s.layoutId = p.id;
            NextQuickstartStep();
        }, q.frontPage, item.name);
        return;
    }
    case 3: {
        legacy::Form record;
        // An existing class changes in this season's slot alone, while a new one gets the layout
        // in all three. With layout 9 and season 1, slots 5, 0, 0 for seasons 0, 1, 2 become 5, 9,
        // 0; a new class gets 9, 9, 9.
        if (const legacy::Form* existing = ClassNamed(schoolData.forms, q.className)) {
            record = *existing;
            SlotOf(record, q.season) = q.layoutId;
        } else {
            record.name = q.className;
            record.profile_id = record.profile1_id = record.profile2_id = q.layoutId;
        }
        legacy::Request fields = LoginRequest();
        fields.AddForm(record);
        send("uploadform", fields, "The class wasn't saved: ", [this] {
            ReloadTables({"getforms"}, [this](bool) {
                // Looked up again by name after the reload, because a new class has no id known
                // here until then. The id is used for the administrator's record and for opening
                // the class at the end.
                const legacy::Form* made = ClassNamed(schoolData.forms, quickstart.className);
                quickstart.newClassId = made ? made->id : 0;
                NextQuickstartStep();
            });
        });
        return;
    }
    case 4: {
        legacy::Request fields = LoginRequest();
        fields.AddText("new", ToLower(credentials.login))
            .AddText("fullname", Base64Url(q.yourName))
            .AddNumber("form", q.teacher ? q.newClassId : 0);
        send("updateuser", fields, "Your name wasn't saved: ", [this] { NextQuickstartStep(); });
        return;
    }
    case 5: {
        // Taking pupils off the lists needs both an earlier report set and the second archive
        // choice; otherwise the step is passed over.
        if (q.first || q.archive != 1)
            return NextQuickstartStep();
        legacy::Request fields = LoginRequest();
        fields.AddText("form", "0");
        send("markinactive", fields, "The pupils weren't taken off the lists: ", [this] { NextQuickstartStep(); });
        return;
    }
    default:
        // Reached after step 5. The two steps before it changed the user's record and perhaps the
        // pupils without reading them back, so both tables are reloaded before finishing.
        ReloadTables({"getusers", "getstudents"}, [this](bool) { FinishQuickstart(); });
        return;
    }
}

// Closes the wizard and moves the program over to the new set. The order matters: open work is
// saved before another set is loaded, and the class is opened once that set is there.
void App::FinishQuickstart()
{
    QuickstartState& q = quickstart;
    q.running = false;
    q.open = false;
    q.step = 0;
    // Copied into locals because the callbacks run later, when the wizard may have been opened
    // again with a fresh state.
    const int32_t report = q.newReportId, form = q.newClassId;
    std::string ready = "Ready: ";
    ready += q.setName;
    ready += " for ";
    ready += q.className;
    ready += ".";
    RunLater([this, report, form, ready] {
        SaveThen([this, report, form, ready] {
            LoadReportSet(report, [this, report, form, ready] {
                OpenClass(form, report);
                ClearUndoForClass();
                SetStatus(ready);
            });
        });
    });
}

void App::DrawQuickstartWindow()
{
    QuickstartState& q = quickstart;
    if (!q.open)
        return;
    // The wizard works on the school's tables: only while they are loaded,
    // not while a sign-in or the return online is still fetching them.
    if (!IsAdministrator() || !signedIn || signingIn || reconnecting) {
        q.open = false;
        return;
    }
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    const float scale = host ? host->DpiScale() : 1.0f;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowSize(
        ImVec2(std::min(viewport->Size.x * 0.95f, 640 * scale), std::min(viewport->Size.y * 0.92f, 500 * scale)),
        ImGuiCond_Appearing);
    bool open = true;
    // ImGui takes the window's identity from the part after ###, so both titles belong to one
    // window and share its position and size.
    const char* title = q.first ? "Quickstart wizard###quickstart" : "New set of reports wizard###quickstart";
    if (dock::Begin(title, &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking)) {
        if (!layoutLibrary.listed)
            ScanLayoutLibrary();
        const int items = int(layoutLibrary.items.size());
        // Covers a library that gained items while no layout was chosen. The next check drops an
        // index past the end: index 3 with 2 items becomes -1, and with layoutId 0 the next frame
        // picks item 0.
        if (q.layoutId == 0 && q.libraryIndex < 0 && items > 0)
            q.libraryIndex = 0;
        if (q.libraryIndex >= items)
            q.libraryIndex = -1;

        const float rowHeight = ImGui::GetFrameHeightWithSpacing();
        // Leaves two rows below the form for the message and the buttons, but keeps at least four
        // rows for the form. With 480 available, rows of 27 and a spacing of 4, the body gets 480
        // - 54 - 8 = 418.
        const float bodyHeight = std::max(rowHeight * 4, ImGui::GetContentRegionAvail().y - rowHeight * 2 - ImGui::GetStyle().ItemSpacing.y * 2);
        if (ImGui::BeginChild("##qsbody", ImVec2(0, bodyHeight))) {
            // The steps read these fields as they go, so they must not change during a run.
            ImGui::BeginDisabled(q.running);
            ImGui::TextWrapped("%s", q.first
                    ? "A few details to get the school's first set of reports going. Everything can be changed later."
                    : "Starts a new set of reports. The current reports are kept (archived) for looking back at.");
            ImGui::Spacing();
            const float x = ImGui::CalcTextSize("Report set").x + ImGui::GetStyle().ItemSpacing.x * 3;
            auto label = [x](const char* text) {
                ImGui::AlignTextToFramePadding();
                ImGui::TextUnformatted(text);
                ImGui::SameLine(x);
            };
            label("School");
            ImGui::SetNextItemWidth(-1);
            ImGui::InputText("##school", &q.school);
            label("E-mail");
            ImGui::SetNextItemWidth(-1);
            ImGui::InputText("##email", &q.email);
            ui::Tooltip("So we can help with things like account verification and password recovery.");
            label("Your name");
            ImGui::SetNextItemWidth(-1);
            ImGui::InputText("##name", &q.yourName);
            ui::Tooltip("As it should appear on the reports (even if you aren't a teacher).");
            label("Teacher");
            // The part after ## isn't shown; it keeps this Yes and No apart from the pair for the
            // front page.
            if (ImGui::RadioButton("Yes##teach", q.teacher))
                q.teacher = true;
            ui::Tooltip("You teach a class.");
            ImGui::SameLine();
            if (ImGui::RadioButton("No##teach", !q.teacher))
                q.teacher = false;
            ui::Tooltip("You don't teach a class (administrator, head...).");

            const char* classTip = "The class name as it should appear on the reports: one of the school's, or a new one.\n"
                                   "Needed even if you don't teach.";
            label("Class");
            // A negative width stops short of the right edge, leaving room for the square arrow
            // button of the class list beside the text field.
            ImGui::SetNextItemWidth(-ImGui::GetFrameHeight() - ImGui::GetStyle().ItemInnerSpacing.x);
            bool classChanged = ImGui::InputText("##form", &q.className);
            ui::Tooltip(classTip);
            ImGui::SameLine(0, ImGui::GetStyle().ItemInnerSpacing.x);
            if (ui::BeginCombo("##formpick", "", ImGuiComboFlags_NoPreview)) {
                for (const legacy::Form& f : schoolData.forms) {
                    if (f.hidden)
                        continue;
                    // The class id keeps entries with equal names distinct for ImGui.
                    ImGui::PushID(f.id);
                    if (ImGui::Selectable(f.name.c_str(), TrimLower(f.name) == TrimLower(q.className))) {
                        q.className = f.name;
                        classChanged = true;
                    }
                    ImGui::PopID();
                }
                ImGui::EndCombo();
            }
            ui::Tooltip(classTip);

            label("Layout");
            std::string preview;
            if (q.libraryIndex >= 0) {
                preview = layoutLibrary.items[size_t(q.libraryIndex)].name + "  (library)";
            } else {
                for (const legacy::Profile& p : schoolData.profiles)
                    if (p.id == q.layoutId)
                        preview = p.name;
            }
            ImGui::SetNextItemWidth(-1);
            if (ui::BeginCombo("##layout", preview.c_str())) {
                if (!schoolData.profiles.empty()) {
                    ImGui::SeparatorText("The school's layouts");
                    for (const legacy::Profile& p : schoolData.profiles) {
                        if (p.hidden)
                            continue;
                        const std::string item = p.name + "##p" + std::to_string(p.id);
                        if (ImGui::Selectable(item.c_str(), q.libraryIndex < 0 && p.id == q.layoutId)) {
                            // Choosing a school layout clears the library index, and choosing a
                            // library item clears layoutId. The index is looked at first, so a
                            // leftover one would win over the layout just picked.
                            q.layoutId = p.id;
                            q.libraryIndex = -1;
                        }
                    }
                }
                if (items > 0) {
                    ImGui::SeparatorText("Ready-made layouts (library)");
                    for (int i = 0; i < items; i++) {
                        const std::string item = layoutLibrary.items[size_t(i)].name + "##l" + std::to_string(i);
                        if (ImGui::Selectable(item.c_str(), i == q.libraryIndex)) {
                            q.libraryIndex = i;
                            q.layoutId = 0;
                        }
                    }
                }
                ImGui::EndCombo();
            }
            ui::Tooltip("One of the school's layouts, or a ready-made one from the library (added to the school's layouts).");

            label("Front page");
            // The front page choice is passed on just when a library layout is imported, so it has
            // no effect for a school layout.
            ImGui::BeginDisabled(q.libraryIndex < 0);
            if (ImGui::RadioButton("Yes##front", q.frontPage))
                q.frontPage = true;
            ui::Tooltip("For a ready-made layout: keep its front page, or leave it out.");
            ImGui::SameLine();
            if (ImGui::RadioButton("No##front", !q.frontPage))
                q.frontPage = false;
            ui::Tooltip("For a ready-made layout: keep its front page, or leave it out.");
            ImGui::EndDisabled();

            label("Season");
            const int oldSeason = q.season;
            // The position in this list is the season number: Summer 0 uses profile_id, Spring 1
            // profile1_id and Winter 2 profile2_id.
            const char* seasons[] = {"Summer", "Spring", "Winter"};
            ImGui::SetNextItemWidth(-1);
            const bool seasonChanged = ui::Combo("##season", &q.season, seasons, 3);
            ui::Tooltip("Up to three report seasons a year, each with its own layout for a class. Most schools have just a summer report.");
            label("Report set");
            ImGui::SetNextItemWidth(-1);
            ImGui::InputText("##report", &q.setName);
            const std::string reportTip = "The name of this set of reports, e.g. " + QuickstartDefaultName(q.season, ThisYear()) + ".";
            ui::Tooltip(reportTip.c_str());
            label("Current");
            ImGui::BeginDisabled(q.first);
            if (ImGui::RadioButton("Archive", q.archive == 0))
                q.archive = 0;
            ui::Tooltip("Keep the current reports for looking back at, and keep the pupils.");
            ImGui::SameLine();
            if (ImGui::RadioButton("Archive and remove pupils", q.archive == 1))
                q.archive = 1;
            ui::Tooltip("Keep the current reports for looking back at, and take the current pupils off the lists\n(ready to import this year's).");
            ImGui::EndDisabled();

            // Also runs on each edit while typing. The layout follows once the text names a class
            // that has one for this season; with 7 in that slot, layoutId becomes 7 and any
            // library choice is dropped. Otherwise the current choice stays.
            if (classChanged)
                for (const legacy::Form& f : schoolData.forms)
                    if (TrimLower(f.name) == TrimLower(q.className) && SlotOf(f, q.season) != 0) {
                        q.layoutId = SlotOf(f, q.season);
                        q.libraryIndex = -1;
                    }
            // The set's name follows the season while it is still the default for the old one; a
            // name typed by the user is kept.
            if (seasonChanged && q.setName == QuickstartDefaultName(oldSeason, ThisYear()))
                q.setName = QuickstartDefaultName(q.season, ThisYear());
            ImGui::EndDisabled();
        }
        ImGui::EndChild();

        ImGui::AlignTextToFramePadding();
        // One line is taken up in each case, even with nothing to say, so the buttons below don't
        // jump.
        if (q.running)
            ImGui::TextUnformatted("Setting up...");
        else if (!q.message.empty())
            ImGui::TextColored(kRed, "%s", q.message.c_str());
        else
            ImGui::NewLine();
        ImGui::Separator();
        const ImVec2 button(100 * scale, 0);
        ImGui::BeginDisabled(q.running);
        if (ImGui::Button("OK", button))
            StartQuickstart(false);
        ImGui::SameLine();
        if (ImGui::Button("Cancel", button))
            open = false;
        ImGui::EndDisabled();

        // StartQuickstart just raises a flag, and the popup is opened here, because ImGui ties a
        // popup's id to the window it is opened in and that must match BeginPopupModal below.
        // Clearing the flag opens it once per request.
        if (q.askConfirm) {
            ImGui::OpenPopup("Start a new set of reports?");
            q.askConfirm = false;
        }
        ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
        if (ImGui::BeginPopupModal("Start a new set of reports?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
            ImGui::Text("Archive the current reports%s and start \"%s\"?",
                q.archive == 1 ? ", take the current pupils off the lists," : "", q.setName.c_str());
            ImGui::Separator();
            if (ImGui::Button("Start", button)) {
                ImGui::CloseCurrentPopup();
                StartQuickstart(true);
            }
            ImGui::SameLine();
            if (ImGui::Button("Cancel", button) || ImGui::IsKeyPressed(ImGuiKey_Escape, false))
                ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
    }
    // Called even when Begin returned false, as with ImGui's own Begin and End.
    dock::End();
    // Closing from the title bar is ignored during a run, so its progress and any failure message
    // stay visible.
    if (!open && !q.running)
        q.open = false;
}

} // namespace qv
