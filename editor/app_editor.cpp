// The report editor's panes and windows, typing, banks and dictionaries.
#include "app/app.h"

namespace qv {

void App::DrawPupilsPane() {}
void App::DrawBanksPane() {}
void App::DrawReportWindow() {}
void App::DrawSectionPane() {}
void App::DrawStatementsPane() {}
void App::DrawManager() {}
void App::DrawAssessments() {}
void App::DrawGroupWriter() {}
void App::DrawSpellchecker() {}
void App::DrawHistoryWindow() {}
void App::CommitTyping() {}
void App::LoadDictionaries() {}
void App::DownloadDictionaries(bool) {}
void App::OpenHistoryWindow(int32_t, int32_t, int32_t)
{
    SetStatus("The history kept on this computer isn't in this version of the program yet.");
}

} // namespace qv
