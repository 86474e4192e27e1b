// Giving pupils a layout of their own, or forcing the layout kept with their
// reports in a past set: the administrator's items of the pupil menu, the
// confirmation, and the two runs, which send one request at a time (each
// reply's continuation sends the next), go on after a failure, and end at
// the next frame with the class rebuilt and one status line.
#include "app/app.h"

#include <memory>

#include "core/widgets.h"
#include "editor/pupil_layouts.h"

namespace qv {

namespace {

// What one run's steps share; it lives as long as its last continuation.
struct LayoutRun {
    std::vector<int32_t> items; // student ids, or report document ids
    std::string error;          // the last failure's message
    int32_t layout = 0;
    int32_t report = 0;
};

void EndRun(App& app, std::shared_ptr<LayoutRun> run, bool past)
{
    app.RunLater([&app, run, past] {
        app.RebuildClassLists();
        if (past)
            app.SetStatus(run->error.empty() ? "The past report's layout is set."
                                             : "Not every report's layout was set: " + run->error);
        else
            app.SetStatus(run->error.empty() ? "The layout is set." : "Not every pupil's layout was set: " + run->error);
    });
}

void StudentStep(App& app, std::shared_ptr<LayoutRun> run, size_t i)
{
    for (; i < run->items.size(); i++) {
        const int32_t id = run->items[i];
        const legacy::Student* found = nullptr;
        for (const legacy::Student& s : app.schoolData.students)
            if (s.id == id) {
                found = &s;
                break;
            }
        if (!found)
            continue; // not in the school's table: nothing to send
        // The record as just fetched, so that what someone else changed
        // meanwhile is not written back over.
        legacy::Student student = *found;
        student.profile_id = run->layout;
        app.client->Send("uploadstudent", app.LoginRequest().AddStudent(student).Body(), 1,
            [&app, run, i, id](const legacy::Reply& reply) {
                if (reply.ok) {
                    for (legacy::Student& s : app.schoolData.students)
                        if (s.id == id)
                            s.profile_id = run->layout;
                } else {
                    run->error = reply.message;
                }
                StudentStep(app, run, i + 1);
            });
        return;
    }
    EndRun(app, run, false);
}

void DocumentStep(App& app, std::shared_ptr<LayoutRun> run, size_t i)
{
    if (i == run->items.size()) {
        EndRun(app, run, true);
        return;
    }
    const int32_t id = run->items[i];
    legacy::Request request = app.LoginRequest();
    request.AddText("doc", std::to_string(id)).AddNumber("report", run->report).AddNumber("profile", run->layout);
    app.client->Send("updatedocument", request.Body(), 1, [&app, run, i, id](const legacy::Reply& reply) {
        if (reply.ok) {
            for (legacy::Document& d : app.schoolData.documents)
                if (d.id == id)
                    d.profile_id = run->layout;
        } else {
            run->error = reply.message;
        }
        DocumentStep(app, run, i + 1);
    });
}

void Choose(App& app, int32_t layout, bool past, std::string description)
{
    app.layoutChange = {true, layout, past, std::move(description), app.ChosenPupils()};
}

} // namespace

void App::DrawLayoutItems()
{
    if (!signedIn || !IsAdministrator())
        return;
    const size_t pupils = ChosenPupils().size();
    if (view.past) {
        bool open = ImGui::BeginMenu("Force the past report's layout to");
        if (!open) {
            ui::Tooltip("The layout stored with these pupils' reports in this past report set, for when the layout "
                        "was changed and their reports kept the wrong one.");
            return;
        }
        for (const legacy::Profile& p : schoolData.profiles)
            if (ui::IconMenuItem(nullptr, editor::LayoutMenuLabel(p).c_str()))
                Choose(*this, p.id, true, editor::LayoutDescription(p));
        ImGui::EndMenu();
        return;
    }
    bool open = ImGui::BeginMenu("Set layout to");
    if (!open) {
        ui::Tooltip(editor::SetLayoutTip(pupils).c_str());
        return;
    }
    if (ui::IconMenuItem(nullptr, "The class's layout"))
        Choose(*this, 0, false, "their class's");
    ui::Tooltip("They use the layout their class has for each report set.");
    ImGui::Separator();
    for (const legacy::Profile& p : schoolData.profiles)
        if (!editor::LayoutHidden(p) && ui::IconMenuItem(nullptr, editor::LayoutMenuLabel(p).c_str()))
            Choose(*this, p.id, false, editor::LayoutDescription(p));
    ImGui::EndMenu();
}

void App::DrawLayoutConfirm()
{
    const char* const title = "Change the layout?";
    LayoutChange& change = layoutChange;
    if (change.requested) {
        ImGui::OpenPopup(title);
        change.requested = false;
    }
    if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    ImGui::TextUnformatted(
        editor::LayoutQuestion(change.pupils.size(), change.past, view.reportName, change.description).c_str());
    const float width = 110 * (host ? host->DpiScale() : 1.0f);
    if (ImGui::Button("Set it", ImVec2(width, 0))) {
        if (change.past)
            ForcePastLayout(change.pupils, change.layout);
        else
            SetPupilsLayout(change.pupils, change.layout);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(width, 0)) || ImGui::IsKeyPressed(ImGuiKey_Escape))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void App::SetPupilsLayout(const std::vector<int>& pupils, int layout)
{
    auto run = std::make_shared<LayoutRun>();
    run->items = editor::StudentItems(view, pupils);
    run->layout = layout;
    if (run->items.empty())
        return;
    SetStatus("Setting the layout...");
    // Saving goes first; then the pupils are fetched afresh, so that each
    // request carries what the school server holds now.
    SaveThen([this, run] {
        ReloadTables({"getstudents"}, [this, run](bool ok) {
            if (ok) {
                StudentStep(*this, run, 0);
                return;
            }
            run->error = tableReload.message.empty() ? "The school server couldn't be reached." : tableReload.message;
            EndRun(*this, run, false);
        });
    });
}

void App::ForcePastLayout(const std::vector<int>& pupils, int layout)
{
    auto run = std::make_shared<LayoutRun>();
    run->items = editor::DocumentItems(view, pupils);
    run->layout = layout;
    run->report = view.report;
    if (run->items.empty()) {
        SetStatus("Those pupils have no report in this report set.");
        return;
    }
    if (!client)
        StartServer();
    SetStatus("Setting the past report's layout...");
    DocumentStep(*this, run, 0);
}

} // namespace qv
