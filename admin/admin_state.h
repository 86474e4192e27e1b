// The administration windows' state held by the application object.
#pragma once
#include <cstdint>
#include <string>

#include "server/records.h"

namespace qv {

struct BanksAdminState {
    bool open = false;
    int selectedBank = -1;
    int selectedEntry = -1;
};
struct PicturesAdminState {
    bool open = false;
};
struct QuickstartState {
    bool open = false;
    bool addClasses = true;
    bool addTeachers = true;
    bool addPupils = true;
    int selected = -1;
    int step = 1;
};
// The administration windows, of which one is open at a time, with their
// numbers as the Admin menu and the commands know them.
enum class AdminPage : int32_t {
    None = 0,
    SchoolDetails = 1,
    ReportSets = 2,
    Classes = 3,
    Subjects = 4,
    Teachers = 5,
    Pupils = 6,
};
struct AdminWindows {
    AdminPage open = AdminPage::None;
    legacy::School details;
    legacy::User user;
    std::string filter = "*";
};
// How the last reload of the school's tables ended, for callers that say why
// it failed: offline when the server couldn't be reached, else its words.
struct TableReload {
    bool offline = false;
    std::string message; // empty when every table arrived
};
struct SupportState {
    bool open = false;
};
enum class PupilDialogMode { Closed, Add, ChangeDetails };
struct PupilDialogState {
    PupilDialogMode mode = PupilDialogMode::Closed;
    bool focusFirst = true;
    int selected = -1;
};

} // namespace qv
