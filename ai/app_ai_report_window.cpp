// Writing a pupil's whole report in one request: every section the teacher
// may change goes with its assessment and text, and the answers wait in
// the window until the teacher uses the ticked ones, as one undo step.
#include <string>

#include "ai/app_ai_windows.h"
#include "ai/prompts.h"
#include "app/app.h"
#include "core/dock.h"
#include "core/widgets.h"
#include "editor/app_section_editor.h"
#include "editor/grid_text.h"
#include "editor/markup_context.h"
#include "editor/styled_runs.h"
#include "imgui.h"
#include "maintenance/icons.h"
#include "platform/host.h"
#include "school/report_set_view.h"

namespace qv {

namespace {

// Runs the whole-report request from choice to use. StartAiReport gathers the sections with
// ReportEntries, notes which pupil, class and report set they belong to, and sends one prompt. The
// answers arrive in aiWriting.reportSections, with a tick for each in reportTicks.
// DrawAiReportWindow shows them, and UseAiReportSections writes the ticked ones. Since the teacher
// may move to another pupil meanwhile, ReportRow finds the row again from the noted pupil, and
// nothing is written unless it matches.
bool Blank(const std::string& text) { return text.find_first_not_of(" \r\n") == std::string::npos; }

std::string KnownAs(const ReportPupil& p) { return p.knownAs.empty() ? p.forename : p.knownAs; }

} // namespace

// The sections of the row's layout the request would carry, in order.
static std::vector<ai::WholeReportSection> ReportEntries(App& app, int row, bool onlyEmpty)
{
    // Locked and missing sections are left out altogether, while filled ones and grids may go
    // along as context with write set to false. StartAiReport counts the write flags to learn how
    // much it is asking for.
    std::vector<ai::WholeReportSection> entries;
    const std::vector<ReportSection>& sections = app.view.LayoutForRow(row).sections;
    for (size_t i = 0; i < sections.size(); i++) {
        const int index = int(i);
        const Section* s = editor::SectionAt(app, row, index);
        if (!s || app.SectionLocked(row, index, false))
            continue;
        ai::WholeReportSection e;
        // Numbered by place in the layout, not in this list: if the second of three sections is
        // locked, the numbers sent are 1 and 3.
        e.number = index + 1;
        e.title = sections[i].title;
        e.assessment = app.AiAssessmentText(row, index);
        const bool grid = app.view.IsGridSection(row, index);
        // A grid is context only: its readable text, never written.
        e.text = grid ? grid::ReadableText(app.view.SectionTextOrDefault(row, index)) : app.TextForAi(s->text);
        e.minWords = sections[i].minWords;
        e.maxWords = sections[i].maxWords;
        // With onlyEmpty set, a section that has text is still sent but not to be written, so the
        // new parts can agree with it.
        e.write = !grid && (!onlyEmpty || Blank(s->text));
        entries.push_back(std::move(e));
    }
    return entries;
}

// How many sections a request would write, without building its texts
// (the window's cost note asks every frame).
static int ReportWrites(App& app, int row, bool onlyEmpty)
{
    // These conditions must stay the same as those for write in ReportEntries, or the window would
    // quote a cost for a different number of sections than the request asks for.
    int n = 0;
    const size_t count = app.view.LayoutForRow(row).sections.size();
    for (size_t i = 0; i < count; i++) {
        const int index = int(i);
        const Section* s = editor::SectionAt(app, row, index);
        if (s && !app.SectionLocked(row, index, false) && !app.view.IsGridSection(row, index)
            && (!onlyEmpty || Blank(s->text)))
            n++;
    }
    return n;
}

// The row of the pupil the results or the request in flight are for, in
// the class and report set asked in; -1 when that pupil isn't open.
static int ReportRow(const App& app)
{
    const AiMenuState& m = app.aiMenu;
    // The same pupil in another class or report set isn't a match: the section indexes of the
    // answers belong to the layout they were asked in.
    if (m.reportForm != app.view.form || m.reportSet != app.view.report)
        return -1;
    // The open pupil is tried first, by student and not by row number, which saves a search in the
    // usual case.
    if (app.pupil >= 0 && size_t(app.pupil) < app.view.pupils.size()
        && app.view.pupils[size_t(app.pupil)].student == m.reportPupilId)
        return app.pupil;
    return FindPupilRow(app.view, m.reportPupilId);
}

static bool ReportInFlight(const App& app)
{
    const AiWritingState& w = app.aiWriting;
    // The job and creditsBusy are shared with rewriting and new text, so the kind must match too.
    return w.kind == ai::WritingKind::WholeReport && (w.job || w.creditsBusy);
}

// Builds and sends the request for the current pupil. It stops without sending if AI isn't ready
// at level 3, no pupil is chosen or no section would be written. Earlier results survive these
// stops, as they are cleared only just before sending.
void App::StartAiReport()
{
    aiMenu.reportOpen = true;
    AiWritingState& w = aiWriting;
    std::string error;
    if (!AiReady(&error, 3)) {
        w.status = error;
        return;
    }
    const int row = pupil;
    if (row < 0 || size_t(row) >= view.pupils.size())
        return;
    // Done before ReportEntries reads the texts, so a section just typed in isn't taken for an
    // empty one.
    CommitTyping();
    const std::vector<ai::WholeReportSection> entries = ReportEntries(*this, row, aiMenu.onlyEmpty);
    int writes = 0;
    for (const ai::WholeReportSection& e : entries) writes += e.write ? 1 : 0;
    // Set before the check below because the window shows w.status only for this kind.
    w.kind = ai::WritingKind::WholeReport;
    if (writes == 0) {
        w.status = "Every section already has text. Untick \"Only the empty sections\" to write them all again.";
        return;
    }
    // Keeps the answers waiting for the teacher's ticks instead of going into the page.
    w.applyWhenDone = false;
    // The section is -1 as the request is for the whole row, not one section.
    AimAiWriting(row, -1);
    // A row number could mean another pupil after a change of class, so the student, the class and
    // the report set are noted for ReportRow.
    aiMenu.reportPupilId = view.pupils[size_t(row)].student;
    aiMenu.reportForm = view.form;
    aiMenu.reportSet = view.report;
    w.instruction = "whole report";
    // Old answers and ticks go before the new request, so they can't be mistaken for its results.
    w.reportSections.clear();
    w.reportTicks.clear();
    SendAiText(ai::WholeReportPrompt(view.pupils[size_t(row)].gender, entries), writes);
}

// Shows the state of the request in the list area: progress while it runs, then the answers with
// their ticks, else advice on how to start. The row it works with may be -1, so inClass guards the
// pupil's name, the answers, the cost and the buttons.
void App::DrawAiReportWindow()
{
    if (!aiMenu.reportOpen)
        return;
    AiWritingState& w = aiWriting;
    const float s = host ? host->DpiScale() : 1.0f;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float buttonWidth = ui::ButtonWidth("Use the ticked sections", 90 * s);
    const float smallButton = ui::ButtonWidth("Write the report", 90 * s);
    // Three buttons and the two gaps between them; as in AI Copy, this sets the minimum width and
    // decides on a second row.
    const float buttons = smallButton + buttonWidth + ui::ButtonWidth("Close", 90 * s) + 2 * style.ItemSpacing.x;
    ai::PlaceWindow(760 * s, 640 * s, ImVec2(std::max(440 * s, buttons + 2 * style.WindowPadding.x), 360 * s));
    bool open = true;
    if (ui::Window window{"Write the report with AI###aireport", &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking}) {
        icons::DrawBanner("ai", "Write the report with AI");
        const bool busy = ReportInFlight(*this);
        // Results and a request in flight keep to their own pupil, never whoever is current.
        const int row = !w.reportSections.empty() || busy ? ReportRow(*this) : pupil;
        const bool inClass = row >= 0 && size_t(row) < view.pupils.size();
        if (!inClass)
            ImGui::TextWrapped("Choose a pupil.");
        else
            ImGui::TextWrapped("A report for %s, written from each subject's assessment: the level in the margin, the "
                               "grades and the note. Nothing changes until you use it, and Undo puts it back.",
                KnownAs(view.pupils[size_t(row)]).c_str());
        ImGui::Checkbox("Only the empty sections", &aiMenu.onlyEmpty);
        ui::Tooltip("Write only the sections that have no text yet; the others go to the AI so the report reads as one.");

        const bool twoRows = buttons > ImGui::GetContentRegionAvail().x;
        const float reserve = (twoRows ? 2 : 1) * ImGui::GetFrameHeightWithSpacing()
            + ImGui::GetTextLineHeightWithSpacing() * 2 + style.ItemSpacing.y;
        // In ImGui a negative height means up to that far from the bottom, which leaves room for
        // the note and the buttons.
        if (ImGui::BeginChild("##aireportlist", ImVec2(0, -reserve), ImGuiChildFlags_Borders)) {
            const std::vector<ReportSection>& titles = view.LayoutForRow(row).sections;
            if (busy) {
                ImGui::TextDisabled("Writing...");
            } else if (inClass && !w.reportSections.empty()) {
                for (const auto& [index, text] : w.reportSections) {
                    const Section* section = editor::SectionAt(*this, row, index);
                    // A section may have gone from the layout since the request; its answer is
                    // passed over.
                    if (!section || size_t(index) >= titles.size())
                        continue;
                    ImGui::PushID(index);
                    // A reference into the ticks, so the checkbox changes what UseAiReportSections
                    // will read. An answer with no entry gets one, unticked.
                    bool& tick = w.reportTicks[index];
                    ImGui::Checkbox(titles[size_t(index)].title.c_str(), &tick);
                    // Warns before text is overwritten, which can happen when all sections were
                    // asked for or something was typed since.
                    if (!section->text.empty()) {
                        ImGui::SameLine();
                        ImGui::TextDisabled("(replaces what's there)");
                    }
                    ImGui::Indent();
                    const MarkupContext context = markup::BuildContext(view, school, row, index, settings.surname_first);
                    ImGui::TextWrapped("%s", markup::PlainText(text, context).c_str());
                    ImGui::Unindent();
                    ImGui::PopID();
                }
            } else {
                ImGui::PushStyleColor(ImGuiCol_Text, style.Colors[ImGuiCol_TextDisabled]);
                ImGui::TextWrapped("Record each subject's assessment first (the margin, grades and note) for the best "
                                   "results, then choose Write the report.");
                ImGui::PopStyleColor();
            }
        }
        ImGui::EndChild();

        // A status left by a rewrite or new text is not shown here; the cost note appears instead.
        if (w.kind == ai::WritingKind::WholeReport && !w.status.empty()) {
            ai::DrawStatus(w.status);
        } else {
            // Follows the checkbox at once, as it is counted anew each frame. With no pupil it is
            // 0, which the note words as "0 sections".
            const int n = inClass ? ReportWrites(*this, row, aiMenu.onlyEmpty) : 0;
            std::string note;
            if (UsesSchoolCredits()) {
                note = "School credits: ";
                note += CreditEstimate(n);
                note += " for ";
                note += std::to_string(n);
                note += n == 1 ? " section" : " sections";
                note += ". Pupils' names aren't sent.";
            } else {
                note = "One request for the whole report. Pupils' names aren't sent.";
            }
            ImGui::PushStyleColor(ImGuiCol_Text, style.Colors[ImGuiCol_TextDisabled]);
            ImGui::TextWrapped("%s", note.c_str());
            ImGui::PopStyleColor();
        }

        // Stop appears only for a whole report; a rewrite under way elsewhere leaves the Write
        // button in place.
        if (busy) {
            if (ImGui::Button("Stop", ImVec2(smallButton, 0)))
                StopAiWriting();
        } else {
            ImGui::BeginDisabled(!inClass || !AiReady(nullptr, 1));
            if (ImGui::Button("Write the report", ImVec2(smallButton, 0)))
                StartAiReport();
            ImGui::EndDisabled();
        }
        ImGui::SameLine();
        bool ticked = false;
        for (const auto& [index, tick] : w.reportTicks) ticked = ticked || tick;
        // Wider than busy: other AI writing in flight also holds back the use of the answers.
        const bool anyInFlight = w.job || w.creditsBusy;
        ImGui::BeginDisabled(!inClass || !ticked || anyInFlight);
        if (ImGui::Button("Use the ticked sections", ImVec2(buttonWidth, 0)))
            UseAiReportSections(row);
        ImGui::EndDisabled();
        if (twoRows)
            ImGui::NewLine();
        else
            ImGui::SameLine();
        if (ImGui::Button("Close", ImVec2(ui::ButtonWidth("Close", 90 * s), 0)))
            open = false;
    }
    // The answers stay in aiWriting, so opening the window again shows them if they haven't been
    // used or replaced.
    if (!open)
        aiMenu.reportOpen = false;
}

// Writes the ticked answers into the report and then drops them all, ticked or not. The row must
// be the one ReportRow finds now, so answers for one pupil can't land in another's report.
void App::UseAiReportSections(int row)
{
    AiWritingState& w = aiWriting;
    if (row < 0 || row != ReportRow(*this))
        return; // only into the report they were written for
    CommitTyping();
    // Writing on the page ends before the texts are set, so the editor isn't open on a section
    // that changes under it.
    if (pageEditor.writing) {
        CommitTyping();
        StopEditing();
    }
    const size_t sections = view.LayoutForRow(row).sections.size();
    int count = 0;
    // Puts the changes in one undo group, so a single Undo takes back the whole report. The loop
    // leaves a section out with continue and never returns, so EndGroup is always reached.
    undo.BeginGroup("AI: whole report", false, "");
    for (const auto& [index, text] : w.reportSections) {
        auto tick = w.reportTicks.find(index);
        // Checked again at the moment of writing, because a section may have been locked, removed
        // or turned into a grid since the answers were shown.
        if (tick == w.reportTicks.end() || !tick->second || size_t(index) >= sections
            || !editor::SectionAt(*this, row, index) || SectionLocked(row, index, true)
            || view.IsGridSection(row, index))
            continue;
        // An empty return counts as written; a section that gives anything else is left out of the
        // total in the status.
        if (SetSectionText(row, index, text, "AI: whole report").empty())
            count++;
    }
    undo.EndGroup();
    SelectPupil(row);
    w.status = "Done: " + std::to_string(count) + (count == 1 ? " section" : " sections")
        + " written. Undo puts them back.";
    // Cleared so the same answers can't be used twice. With none left, the window goes back to
    // following the current pupil.
    w.reportSections.clear();
    w.reportTicks.clear();
}

} // namespace qv
