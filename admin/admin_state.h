// The administration windows' state held by the application object.
#pragma once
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
struct AdminWindows {
    int open = 0; // 1 to 6 the open administration window, 0 none
    legacy::School details;
    legacy::User user;
    std::string filter = "*";
};
struct SupportState {
    bool open = false;
};
struct PupilDialogState {
    int mode = 0; // 0 closed, 1 add, 2 change details
    bool focusFirst = true;
    int selected = -1;
};

} // namespace qv
