// Import, attendance and data-protection state held by the application object.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qv {

struct GdprState {
    bool open = false;
    bool contactAsked = false;
};
struct GdprImportState {
    bool open = false;
    int step = 0;
    int count = 0;
    std::string file;
    std::string message;
    std::map<int, std::string> staged[8];
    std::vector<std::string> log;
    std::function<void()> then;
    std::vector<int> chosen;
};
struct CsvWizardState {
    bool open = false;
    bool header = true;
    int forename = -1, surname = -1, knownAs = -1, upn = -1, dob = -1, gender = -1;
};
struct PupilImportState {
    bool open = false;
};
struct AttendanceState {
    bool open = false;
    bool saving = false;
};

} // namespace qv
