// An AI writing answer into the sections: each change through
// SetSectionText, one undo step, never over a section changed meanwhile.
#include <algorithm>

#include "ai/actions.h"
#include "ai/answer_text.h"
#include "ai/prompts.h"
#include "ai/pupil_names.h"
#include "app/app.h"
#include "editor/app_section_editor.h"
#include "school/report_set_view.h"

namespace qv {

namespace {

constexpr const char* kNoText = "The AI's answer had no text in it. Try again.";

constexpr const char* kNotOpen = "The AI's answer was for a pupil who isn't open now (another class or report set "
                                 "was opened since), so it wasn't put in.";

std::string Plural(size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

// The row now holding that pupil: the row it was asked at when it still
// does, else the pupil found by id; -1 when the pupil isn't in the view.
int RowNow(const ReportSetView& view, int row, int32_t student)
{
    if (row >= 0 && size_t(row) < view.pupils.size() && view.pupils[size_t(row)].student == student)
        return row;
    return student != 0 ? FindPupilRow(view, student) : -1;
}

// AI Copy opened with an answer that wasn't put in: its combo shows the
// action that answer was asked with, so "Perform action" asks it again.
void OpenAiCopy(App& app)
{
    AiWritingState& w = app.aiWriting;
    w.aiCopyOpen = true;
    const std::vector<std::string> actions = ai::OfferedActions(app.schoolData.details.actions);
    auto found = std::find(actions.begin(), actions.end(), w.instruction);
    if (found != actions.end())
        app.aiMenu.copyAction = int(found - actions.begin());
}

// Names put back for the placeholders the request sent, never for another
// "Pupil N" the AI wrote.
std::string Restored(const App& app, const std::string& text)
{
    return app.settings.mcp_show_names ? text : ai::RestorePupilNames(app.view.pupils, text, &app.aiWriting.hidden);
}

} // namespace

void App::AimAiWriting(int row, int sectionIndex)
{
    AiWritingState& w = aiWriting;
    w.pupil = row;
    w.section = sectionIndex;
    w.student = row >= 0 && size_t(row) < view.pupils.size() ? view.pupils[size_t(row)].student : 0;
    w.form = view.form;
    w.report = view.report;
}

bool App::FindAiTarget()
{
    AiWritingState& w = aiWriting;
    if (w.form != view.form || w.report != view.report)
        return false;
    const int row = RowNow(view, w.pupil, w.student);
    if (row < 0)
        return false;
    w.pupil = row;
    return true;
}

void App::FollowAiClass()
{
    AiWritingState& w = aiWriting;
    // Results wait for the pupil they were written for, in the class and
    // report set they were asked in; any other opening lets them go.
    if (aiMenu.reportForm != view.form || aiMenu.reportSet != view.report) {
        w.reportSections.clear();
        w.reportTicks.clear();
    }
    if (w.aiCopyOpen && !FindAiTarget())
        w.aiCopyOpen = false;
    FollowAssistantClass();
}

void App::HandleAiAnswer(const ai::Reply& reply, const std::string& note)
{
    AiWritingState& w = aiWriting;
    if (!reply.ok) {
        w.status = reply.error;
        if (w.applyWhenDone)
            SetStatus("AI: " + reply.error);
        return;
    }
    // Never into whoever holds the row now: the pupil it was asked for, or nobody.
    const bool sameClass = w.form == view.form && w.report == view.report;
    if (!sameClass || (w.kind != ai::WritingKind::Variants && !FindAiTarget())) {
        w.status = kNotOpen;
        if (w.applyWhenDone || w.kind == ai::WritingKind::Variants)
            SetStatus("AI: " + w.status);
        w.applyWhenDone = false;
        return;
    }
    if (w.kind == ai::WritingKind::WholeReport) {
        w.reportSections.clear();
        w.reportTicks.clear();
        for (const auto& [number, text] : ai::ParseReportSections(reply.text)) {
            // A grid goes as context only: an answer for it isn't offered.
            if (view.IsGridSection(w.pupil, number - 1))
                continue;
            w.reportSections[number - 1] = Restored(*this, text); // numbered from 1 as sent
            w.reportTicks[number - 1] = true;
        }
        w.status = w.reportSections.empty() ? "The AI's answer had no sections in it. Try again."
                                            : "Done (" + note + "): untick any you don't want, then use them.";
        return;
    }
    if (w.kind == ai::WritingKind::Variants) {
        const size_t given = ai::ReadVariants(reply.text).size();
        const std::vector<std::string> wordings = ai::ParseVariants(reply.text, int(w.variantRows.size()));
        if (wordings.empty()) {
            w.status = kNoText;
            return;
        }
        const std::string separator = settings.two_spaces ? "  " : " ";
        size_t count = 0;
        undo.BeginGroup("GroupWriter (AI)", false, "");
        for (size_t j = 0; j < w.variantRows.size() && j < wordings.size(); j++) {
            const int asked = w.variantRows[j];
            const int row = j < w.variantStudents.size() ? RowNow(view, asked, w.variantStudents[j]) : asked;
            if (row < 0 || size_t(row) >= view.rows.size())
                continue;
            const int box = view.LayoutBoxFor(row, w.variantSection);
            if (box < 0 || SectionLocked(row, box, false))
                continue;
            const Section* section = editor::SectionAt(*this, row, box);
            if (!section)
                continue;
            const std::string wording = Restored(*this, wordings[j]);
            const std::string text = w.variantReplace ? wording : ai::AppendAnswer(section->text, wording, separator);
            if (SetSectionText(row, box, text, "GroupWriter (AI)").empty())
                count++;
        }
        undo.EndGroup();
        // Fewer wordings than pupils written for: say so rather than claim each differs.
        if (given < count)
            w.status = "Written for " + Plural(count, "pupil") + "; the AI gave only " + Plural(given, "wording")
                + ", so some pupils share one (" + note + ").";
        else
            w.status = "Written for " + Plural(count, "pupil") + ", each in different words (" + note + ").";
        SetStatus(w.status);
        return;
    }
    w.answer = Restored(*this, ai::CleanAnswer(reply.text));
    if (w.answer.empty()) {
        w.status = kNoText;
        return;
    }
    if (w.kind == ai::WritingKind::Rewrite && !ai::PupilMarkupTags(w.sourceText).empty()
        && ai::PupilMarkupTags(w.answer).empty()) {
        w.status = "The AI wrote the pupil's name or pronouns as plain words, so it would read wrongly for other "
                   "pupils: check it first.";
        if (w.applyWhenDone) {
            OpenAiCopy(*this);
            w.applyWhenDone = false;
        }
        return;
    }
    w.status = "Done (" + note + ").";
    if (w.applyWhenDone)
        ApplyAiAnswer(true);
}

void App::ApplyAiAnswer(bool replace)
{
    AiWritingState& w = aiWriting;
    if (w.answer.empty())
        return;
    if (!FindAiTarget()) {
        w.status = kNotOpen;
        return;
    }
    if (!HasSection(w.pupil, w.section) || SectionLocked(w.pupil, w.section, true))
        return;
    CommitTyping();
    if (pageEditor.writing)
        StopEditing();
    const Section* section = editor::SectionAt(*this, w.pupil, w.section);
    if (!section)
        return;
    const std::string current = section->text;
    const std::string separator = settings.two_spaces ? "  " : " ";
    const bool newText = w.kind == ai::WritingKind::NewText;
    const size_t start = size_t(std::max<int64_t>(w.selectionStart, 0));
    const size_t end = size_t(std::max<int64_t>(w.selectionEnd, int64_t(start)));
    std::string text;
    if (!replace || (newText && !w.selectionOnly)) {
        text = ai::AppendAnswer(current, w.answer, separator);
    } else if (newText && start == end) {
        text = ai::InsertAnswerAtCaret(current, start, w.answer, separator);
    } else if (w.selectionOnly && current.size() >= end && current.compare(start, end - start, w.sourceText) == 0) {
        text = current.substr(0, start) + w.answer + current.substr(end);
    } else if (!w.selectionOnly && current == w.sourceText) {
        text = w.answer;
    } else {
        w.status = "The section has changed since: use Add to the end, or copy what you want.";
        OpenAiCopy(*this);
        return;
    }
    const std::string label = "AI: " + w.instruction;
    const std::string refused = SetSectionText(w.pupil, w.section, text, label.c_str());
    if (!refused.empty()) {
        w.status = refused;
        return;
    }
    SetStatus(w.status.starts_with("Done") ? label + " " + w.status.substr(5) : label);
    if (replace && w.selectionOnly) {
        w.selectionEnd = w.selectionStart + int64_t(w.answer.size());
        w.sourceText = w.answer;
    } else {
        w.sourceText = text;
    }
    if (!replace)
        w.selectionOnly = false;
}

} // namespace qv
