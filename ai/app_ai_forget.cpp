// Signing out: every AI text that may hold a pupil's words goes, so the next
// teacher to sign in finds no question, answer or result of the last one.
#include "ai/http_call.h"
#include "app/app.h"

namespace qv {

void App::ClearAiState()
{
    // Dropping the jobs cancels them: an answer on its way is never read,
    // and the status line no longer says one is being written.
    ForgetAiAsking();
    AssistantState& a = assistant;
    a.job.reset();
    a.conversation.reset();
    a.form = a.report = 0;
    a.lines.clear();
    ai::WipeSecret(a.ask);
    a.question.clear();
    a.changed = false;
    a.usageIn = a.usageOut = 0;
    a.tools.clear();
    a.conversationTools.clear();
    a.hidden.clear();
    a.open = false;
    ai::WipeSecret(a.accountsKey);

    // A school answer still on its way finds an old sequence and is ignored.
    const int sequence = aiWriting.sequence + 1;
    aiWriting = AiWritingState();
    aiWriting.sequence = sequence;
    const int copyAction = aiMenu.copyAction;
    aiMenu = AiMenuState();
    aiMenu.copyAction = copyAction;

    // The administrator's AI windows, as the other school windows: closed,
    // with no save left waiting on a stopped request and no edit kept.
    ai::WipeSecret(schoolAiWindow.keyInput);
    ai::WipeSecret(schoolAiWindow.edit.key);
    schoolAiWindow = SchoolAiWindowState();
    aiActionsForm = AiActionsForm();
}

} // namespace qv
