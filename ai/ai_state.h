// The AI assistant's state held by the application object.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ai/actions.h"
#include "ai/ai_job.h"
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
struct AiWritingState {
    std::shared_ptr<AiJob> job; // the request under way, until it is done
    std::string kind;           // what was asked last ("variants": GroupWriter's)
    std::string status;         // how it went, for the window that asked
    std::string undoCopy;
    int action = -1;
    bool keepUndo = true;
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
