// The AI assistant as the frame sees it. Until the school's AI settings
// arrive, its default level holds for every teacher.
#include "app/app.h"

namespace qv {

bool App::AiAllowed(int level) const { return level <= schoolAiCache.defaultLevel || IsAdministrator(); }
void App::PollAssistant() {}
void App::InitAiModels() {}
void App::DrawAssistantWindow() {}
void App::DrawAiAccounts() {}
void App::DrawAiCopyWindow() {}
void App::DrawAiReportWindow() {}
void App::DrawAiActionsAdmin() {}
void App::DrawSchoolAiWindow() {}
const ai::SchoolAi& App::SchoolAi() const { return schoolAiCache; }

// Nothing is sent until the AI's writing comes: the request says so where
// GroupWriter shows its outcome.
void App::AiGroupWriterVariants(const std::vector<int>&, int, const std::string&, bool)
{
    aiWriting.kind = "variants";
    aiWriting.status = "AI writing isn't in this version of the program yet.";
}

} // namespace qv
