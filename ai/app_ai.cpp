// The AI assistant as the frame sees it. No AI is allowed until it comes.
#include "app/app.h"

namespace qv {

bool App::AiAllowed(int) const { return false; }
void App::PollAssistant() {}
void App::InitAiModels() {}
void App::DrawAssistantWindow() {}
void App::DrawAiAccounts() {}
void App::DrawAiCopyWindow() {}
void App::DrawAiReportWindow() {}
void App::DrawAiActionsAdmin() {}
void App::DrawSchoolAiWindow() {}
const ai::SchoolAi& App::SchoolAi() const { return schoolAiCache; }

} // namespace qv
