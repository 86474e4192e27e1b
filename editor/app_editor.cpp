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
void App::KeepUndoStep(int, int, const std::string&, const std::string&) {}
void App::SaveKeptUndo() {}
void App::KeepSectionCopy(int, int) {}
void App::LoadBanks() {}
void App::LoadDictionaries() {}
void App::DownloadDictionaries(bool) {}

} // namespace qv
