// The AI assistant's state held by the application object.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ai/actions.h"
#include "ai/ai_job.h"
#include "ai/conversation.h"
#include "ai/school_ai.h"

namespace qv {

struct AssistantState {
    bool open = false;
    std::vector<std::string> conversation;
    std::shared_ptr<AiJob> job;
    bool accountsOpen = false;
    std::shared_ptr<AiJob> accountsJob;
};
struct AiMenuState {
    bool open = false;
};
namespace ai {
// What a writing request asks for; its name goes to the school server as "kind".
enum class WritingKind : int { Rewrite = 0, NewText = 1, Variants = 2, WholeReport = 3 };
const char* WritingKindName(WritingKind kind);
} // namespace ai

// The one AI writing request in flight or last answered. The caller sets
// what it is about (kind to applyWhenDone); SendAiText sets the request
// members, the status and the answer.
struct AiWritingState {
    ai::WritingKind kind = ai::WritingKind::Rewrite;
    int pupil = -1;   // row
    int section = -1; // report section of the row's layout
    std::string sourceText;     // the selection or the section's text it was asked about
    bool selectionOnly = false; // a selection or caret inside the section
    int64_t selectionStart = 0, selectionEnd = 0;
    std::string instruction; // what was asked, in words: the undo label's
    std::string answer;
    std::string status;
    std::shared_ptr<AiJob> job; // a request to the teacher's own account
    std::shared_ptr<ai::Conversation> conversation;
    bool applyWhenDone = false;
    bool aiCopyOpen = false;
    bool creditsBusy = false; // a school-credits request in flight
    int sequence = 0;         // of the last school-credits request; raised on Stop
    // GroupWriter's wordings: the chosen rows, in order, and the column.
    std::vector<int> variantRows;
    int variantSection = -1;
    bool variantReplace = false;
    // A whole report's answer: section number -> text, for the teacher to choose from.
    std::map<int, std::string> reportSections;
};
// The administrator's AI actions window: the list being edited.
struct AiActionsForm {
    bool open = false;
    int selected = -1; // -1 none
    std::vector<ai::Action> actions;
    std::string text;
};
// The administrator's School AI window; loaded is cleared on each opening,
// so it starts from the settings in force.
struct SchoolAiWindowState {
    bool open = false;
    bool loaded = false;
};

} // namespace qv
