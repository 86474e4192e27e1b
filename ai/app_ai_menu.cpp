// The "AI" menu of a section and the AI button's left click on the page:
// rewriting with the school's actions or to fit the attainment, new text,
// and the panes' "Ask the AI assistant about this" buttons.
#include <algorithm>

#include "ai/actions.h"
#include "ai/prompts.h"
#include "app/app.h"
#include "core/widgets.h"
#include "editor/app_section_editor.h"
#include "editor/icon_button.h"
#include "imgui.h"

namespace qv {

namespace {

// Turns a choice in the section's AI menu into a request. AiRewrite and AiWriteNewText follow the
// same path: Refused checks the permission and the section, typing is committed, the target,
// selection and source text are stored in aiWriting, and a prompt goes to SendAiText. The flag
// applyWhenDone separates work meant for the page from work whose result waits in the AI Copy
// window. DrawAiMenu offers items by permission level: 1 for rewriting, 2 for new text, 3 for the
// whole report and the assistant. AiAssessmentText supplies the assessment for these prompts and
// for the whole report.
constexpr const char* kFitInstruction = "to fit the attainment";
constexpr const char* kNoNewText = "The school lets you rewrite text with AI, not write new text: write something first.";
constexpr const char* kNotSetUp = "The school's AI isn't set up yet: ask the administrator.";

// Holds a character other than a space or a line break.
bool HasText(const std::string& text)
{
    // An empty string gives npos and so counts as no text. A tab isn't in the set, so a lone tab
    // counts as text.
    return text.find_first_not_of(" \r\n") != std::string::npos;
}

} // namespace

// Gives the words for what is recorded about the section, ready for a prompt. An empty result
// covers three cases alike: a row or section out of range, an assessment this teacher may not see,
// and nothing to say. Callers use it without checking which.
std::string App::AiAssessmentText(int row, int section) const
{
    if (row < 0 || size_t(row) >= view.rows.size() || section < 0
        || size_t(section) >= view.rows[size_t(row)].sections.size())
        return "";
    // An ownForm of 0 means no match with the pupil's form, even if that form were 0 too.
    const bool ownClass = view.ownForm != 0 && size_t(row) < view.pupils.size()
        && view.ownForm == view.pupils[size_t(row)].form;
    // When the lock mode hides others' sections, their assessment mustn't reach the teacher by way
    // of a prompt or the text written from it. The pupil's own class is exempt.
    if (!ownClass && view.lockMode == kLockHidden && view.IsOthersSection(row, section))
        return "";
    const Section& s = view.rows[size_t(row)].sections[size_t(section)];
    return TextForAi(ai::AssessmentWords(s.assessment, s.grade, s.result, view.style.grades));
}

// The section being written in on the page, else the current one.
static int TargetSection(const App& app)
{
    return app.pageEditor.writing && app.pageEditor.section >= 0 ? app.pageEditor.section : app.section;
}

// AI at that level and a section to write in, else the refusal in the
// writing status and the status line.
static bool Refused(App& app, int level)
{
    std::string error;
    // AiReady fills in the error; a missing section doesn't, so that refusal leaves both statuses
    // as they were.
    if (app.AiReady(&error, level) && app.HasSection(app.pupil, TargetSection(app)))
        return false;
    if (!error.empty()) {
        app.aiWriting.status = error;
        app.SetStatus(error);
    }
    return true;
}

static std::string SectionTitle(const App& app, int row, int section)
{
    const std::vector<ReportSection>& titles = app.view.LayoutForRow(row).sections;
    return section >= 0 && size_t(section) < titles.size() ? titles[size_t(section)].title : "";
}

// The instruction is also the wording shown to the teacher, as in "AI: rewriting to fit the
// attainment...".
void App::AiRewriteToFitAttainment() { AiRewrite(kFitInstruction, true); }

// Works in two ways. With AI Copy open it uses the target and source text stored when that window
// opened, and the result waits there. With it closed, it aims at the section being written in and
// marks the answer to be applied when it arrives. Failures are left in w.status in both cases, but
// go to the status line only when the window isn't there to show them.
void App::AiRewrite(const std::string& instruction, bool fitAttainment)
{
    AiWritingState& w = aiWriting;
    if (Refused(*this, 1))
        return;
    const bool selection = editor::HasSelection(*this);
    // Fitting an empty section has nothing to rewrite, so it becomes new text, which needs level 2
    // instead of 1. A selection or an open AI Copy window has its own source text and skips this.
    if (fitAttainment && !w.aiCopyOpen && !selection) {
        const Section* target = editor::SectionAt(*this, pupil, TargetSection(*this));
        if (!target || !HasText(target->text)) {
            if (AiAllowed(2)) {
                AiWriteNewText(instruction, true);
            } else {
                w.status = kNoNewText;
                SetStatus(w.status);
            }
            return;
        }
    }
    if (w.aiCopyOpen && !FindAiTarget()) {
        w.aiCopyOpen = false; // its pupil went with a change of class
        return;
    }
    // Comes before the section's text and the caret are read below, so the request is built from
    // what has been committed.
    CommitTyping();
    w.kind = ai::WritingKind::Rewrite;
    w.applyWhenDone = !w.aiCopyOpen;
    if (!w.aiCopyOpen) {
        AimAiWriting(pupil, TargetSection(*this));
        w.selectionOnly = selection;
        // The caret comes before the anchor when text is selected backwards: caret 5 and anchor 20
        // still give 5 to 20.
        w.selectionStart = std::min(typing.caret, typing.anchor);
        w.selectionEnd = std::max(typing.caret, typing.anchor);
        const Section* s = editor::SectionAt(*this, w.pupil, w.section);
        // The selection if there is one, else the whole section, else empty, which the check below
        // refuses.
        w.sourceText = selection ? editor::SelectedText(*this) : s ? s->text : "";
    }
    w.instruction = instruction;
    // Covers a selection of spaces only, as well as an empty section, before a request is spent on
    // it.
    if (!HasText(w.sourceText)) {
        w.status = "There's no text to rewrite: write some first, or use Write new text.";
        if (w.applyWhenDone)
            SetStatus(w.status);
        return;
    }
    const std::string title = SectionTitle(*this, w.pupil, w.section);
    const std::string words = AiAssessmentText(w.pupil, w.section);
    // A row outside the pupils gives 2 instead of reading past the list.
    const int gender = w.pupil >= 0 && size_t(w.pupil) < view.pupils.size() ? view.pupils[size_t(w.pupil)].gender : 2;
    // The fit prompt is given the pupil's gender and no instruction; the rewrite prompt takes the
    // instruction and no gender.
    const std::string prompt = fitAttainment ? ai::FitPrompt(w.sourceText, title, gender, words)
                                             : ai::RewritePrompt(instruction, w.sourceText, title, words);
    const bool went = SendAiText(prompt, ai::CommentCount(w.sourceText));
    // The AI Copy window draws the progress and w.status itself, so the status line is left alone.
    if (!w.applyWhenDone)
        return;
    if (went)
        SetAiAsking("AI: rewriting " + std::string(w.selectionOnly ? "the highlighted text " : "") + instruction + "...");
    else
        SetStatus(w.status);
}

// Writes into the page's section even while AI Copy is open, since it aims again and sets
// applyWhenDone. The instruction is an attainment word from the menu, or the fit wording when
// AiRewrite hands over an empty section. In that second case the fit prompt is used with no source
// text.
void App::AiWriteNewText(const std::string& instruction, bool fromAttainment)
{
    AiWritingState& w = aiWriting;
    if (Refused(*this, 2))
        return;
    CommitTyping();
    w.kind = ai::WritingKind::NewText;
    w.applyWhenDone = true;
    AimAiWriting(pupil, TargetSection(*this));
    w.selectionOnly = pageEditor.writing; // a bare caret counts: the text goes in there
    // With a bare caret the two ends are equal, for example 42 and 42, which marks a point to
    // insert at instead of a range to replace. Outside the editor selectionOnly is false.
    w.selectionStart = std::min(typing.caret, typing.anchor);
    w.selectionEnd = std::max(typing.caret, typing.anchor);
    w.sourceText = pageEditor.writing ? editor::SelectedText(*this) : "";
    w.instruction = instruction;
    const std::string title = SectionTitle(*this, w.pupil, w.section);
    const std::string words = AiAssessmentText(w.pupil, w.section);
    const int gender = w.pupil >= 0 && size_t(w.pupil) < view.pupils.size() ? view.pupils[size_t(w.pupil)].gender : 2;
    const std::string prompt = fromAttainment ? ai::FitPrompt("", title, gender, words)
                                              : ai::NewTextPrompt(instruction, title, gender, words);
    // New text counts as one comment, as there is no source text to count from.
    if (!SendAiText(prompt, 1))
        SetStatus(w.status);
    else if (fromAttainment)
        SetAiAsking("AI: writing from the attainment...");
    else
        SetAiAsking("AI: writing new text (" + instruction + ")...");
}

// Rebuilt each frame, so permissions, accounts and the selection are read afresh and nothing is
// remembered between frames. Items above the teacher's level are left out; those that can't be
// used just now are mostly greyed.
void App::DrawAiMenu()
{
    if (!AiAllowed(1)) {
        ImGui::TextDisabled("The school hasn't given you any AI.");
        return;
    }
    std::string refusal;
    const int target = TargetSection(*this);
    // A locked section also makes this false, though AiReady itself would pass.
    const bool ready = AiReady(&refusal, 1) && HasSection(pupil, target) && !SectionLocked(pupil, target, false);
    // With neither an account nor school credits no request could be sent, so the menu ends here
    // with one line: that the school doesn't use AI, a way to set up an account, or a pointer to
    // the administrator.
    if (UsableAiAccounts().empty() && !UsesSchoolCredits()) {
        if (credits.banned) {
            ImGui::TextDisabled("The school doesn't use AI.");
        } else if (IsAdministrator() || SchoolAi().ownAccounts) {
            if (ImGui::MenuItem("Set up an AI account..."))
                RunCommand("window.ai_assistants", {});
            ui::Tooltip("Rewriting, new text and AI Copy use one of your AI accounts: Claude, ChatGPT, Gemini or a "
                        "model on this computer.");
        } else {
            ImGui::TextDisabled("%s", kNotSetUp);
        }
        return;
    }
    const bool selection = editor::HasSelection(*this);
    const Section* s = editor::SectionAt(*this, pupil, target);
    const bool empty = !s || !HasText(s->text);

    if (ImGui::BeginMenu(selection ? "Rewrite the selection" : "Rewrite the section", ready)) {
        for (const ai::Action& action : ai::ParseActions(schoolData.details.actions))
            if (action.offered && ImGui::MenuItem(action.words.c_str()))
                AiRewrite(action.words, false);
        ImGui::EndMenu();
    }
    if (!ready && !refusal.empty())
        ui::Tooltip(refusal.c_str());

    // The wording follows the choice AiRewrite will make: the selection first, then new text for
    // an empty section, else a rewrite.
    const char* fit = selection ? "Rewrite the selection to fit the attainment"
        : empty                 ? "Write from the attainment"
                                : "Rewrite to fit the attainment";
    // An empty section with nothing selected needs level 2, because AiRewrite would pass it on to
    // AiWriteNewText.
    if (ImGui::MenuItem(fit, nullptr, false, ready && (selection || !empty || AiAllowed(2))))
        AiRewriteToFitAttainment();
    ui::Tooltip(!AiAssessmentText(pupil, target).empty()
            ? "Uses what's recorded for this section (the margin's below / at / above, its grades and note) to "
              "decide what to say about how the pupil is doing.\nThe AI icon beside the section does this with a "
              "left-click."
            : "Nothing is recorded for this section yet (the margin beside it, or its grades), so the text is just "
              "improved,\nor a balanced paragraph written that doesn't invent anything. The AI icon beside the "
              "section does this with a left-click.");

    // The level is tested before BeginMenu, so a teacher without it sees no submenu at all; with
    // it, the submenu is only greyed when not ready.
    if (AiAllowed(2) && ImGui::BeginMenu("Write new text", ready)) {
        const bool nextSteps = ai::IsNextSteps(SectionTitle(*this, pupil, section));
        ImGui::TextDisabled(nextSteps ? "Next steps for a pupil who is..." : "A paragraph about a pupil who is...");
        for (const std::string& word : ai::AttainmentWords())
            if (ImGui::MenuItem(word.c_str()))
                AiWriteNewText(word, false);
        ImGui::EndMenu();
    }

    if (AiAllowed(3)) {
        const bool hasPupil = pupil >= 0 && size_t(pupil) < view.pupils.size();
        if (ImGui::MenuItem("Write the whole report...", nullptr, aiMenu.reportOpen, AiReady(nullptr, 1) && hasPupil)) {
            // Only opens the window; the request starts from the button there.
            aiMenu.reportOpen = true;
            // The status is shared by all AI writing, so it is cleared only if it belongs to an
            // earlier whole report.
            if (aiWriting.kind == ai::WritingKind::WholeReport)
                aiWriting.status.clear();
        }
        ui::Tooltip("Writes every empty section of this pupil's report from each subject's assessment (the margin, "
                    "grades and note), for you to check before using it.");
    }

    if (ImGui::MenuItem("AI Copy...", nullptr, aiWriting.aiCopyOpen, HasSection(pupil, target))) {
        CommitTyping();
        AiWritingState& w = aiWriting;
        // Fixes the target, selection and text at the moment of opening. AiRewrite reuses them
        // while the window is open, so moving the caret afterwards doesn't change what is
        // rewritten.
        AimAiWriting(pupil, target);
        w.selectionOnly = selection;
        w.selectionStart = std::min(typing.caret, typing.anchor);
        w.selectionEnd = std::max(typing.caret, typing.anchor);
        const Section* now = editor::SectionAt(*this, pupil, target);
        w.sourceText = selection ? editor::SelectedText(*this) : now ? now->text : "";
        w.kind = ai::WritingKind::Rewrite;
        // An earlier answer was for another text; with it gone, Replace and Add to the end stay
        // disabled until a new one arrives.
        w.answer.clear();
        w.status.clear();
        w.instruction.clear();
        w.aiCopyOpen = true;
    }
    ui::Tooltip("Try the actions on this text and see the result before anything changes.");

    if (AiAllowed(3) && ImGui::MenuItem("Ask the assistant about this..."))
        RunCommand("window.assistant", {});

    if (IsAdministrator() && !webSchool) {
        ImGui::Separator();
        if (ImGui::MenuItem("Edit the school's AI actions...")) {
            // A fresh form filled from the school's current list, so edits left from an earlier
            // opening don't come back.
            aiActionsForm = AiActionsForm();
            aiActionsForm.actions = ai::ParseActions(schoolData.details.actions);
            aiActionsForm.open = true;
        }
    }
}

// Draws the button and its popup of ready-made questions. Each preset is a label and the prompt
// sent for it, and prefixes becomes the assistant's tools for the conversation. The id keeps the
// popups of several such buttons apart, as they share the name "presets".
void App::DrawAskAssistantButton(const char* id, float size, const std::vector<std::string>& prefixes,
    const std::vector<std::pair<std::string, std::string>>& presets, bool offerWholeReport)
{
    if (!AiAllowed(3))
        return;
    ImGui::PushID(id);
    if (ui::IconButton("ask", "ai", "Ask the AI assistant about this", size))
        ImGui::OpenPopup("presets");
    if (ImGui::BeginPopup("presets")) {
        // Only the teacher's usable accounts count here; school credits, which are enough for the
        // section menu, don't open the presets.
        if (!UsableAiAccounts().empty()) {
            if (offerWholeReport) {
                if (ImGui::MenuItem("Write this pupil's report from the assessments..."))
                    aiMenu.reportOpen = true;
                ImGui::Separator();
            }
            for (const auto& [label, prompt] : presets)
                if (ImGui::MenuItem(label.c_str(), nullptr, false, assistant.job == nullptr)) {
                    assistant.open = true;
                    assistant.follow = true;
                    // Compared before tools is overwritten below, or the change of panel would
                    // never be noticed.
                    if (prefixes != assistant.tools)
                        assistant.lines.push_back({AssistantLine::Note, "(A new conversation, for this panel.)", true});
                    assistant.tools = prefixes;
                    // Started last, so the request runs with this panel's tools already in place.
                    StartAssistantRequest(prompt);
                }
            ImGui::Separator();
            if (ImGui::MenuItem("Open the assistant..."))
                RunCommand("window.assistant", {});
        } else if (IsAdministrator() || SchoolAi().ownAccounts) {
            if (ImGui::MenuItem("Set up an AI account..."))
                RunCommand("window.ai_assistants", {});
        } else {
            ImGui::TextDisabled("%s", kNotSetUp);
        }
        // Unlike EndChild, EndPopup may be called only when BeginPopup returned true, so it sits
        // inside the if.
        ImGui::EndPopup();
    }
    ImGui::PopID();
}

} // namespace qv
