// The AI assistant's state held by the application object.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_job.h"

namespace qv {

namespace ai {
// The school's AI settings.
struct SchoolAi {
    int ownAccounts = 1; // teachers may use their own AI accounts
    int defaultLevel = 3;
};
} // namespace ai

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
struct AiActionsForm {
    bool open = false;
    int selected = -1;
};

} // namespace qv
