// The attendance window's rules: which pupils are changed, the order and
// names they are listed in, a CSV's rows put into the typed figures, and the
// texts the window shows. The window itself is import/app_attendance.cpp.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/markup_context.h"
#include "import/figures_csv.h"
#include "server/records.h"

namespace qv {

struct AttendanceWindow {
    bool open = false;
    bool saving = false;
    bool askClose = false;
    int32_t classFilter = 0; // 0 or below: every class the teacher may open
    std::map<int32_t, Attendance> edited; // by pupil id: as shown and typed
    std::map<int32_t, Attendance> saved;  // as the server holds them
    std::vector<int32_t> queue;           // still to send, ascending id
    int savedCount = 0;
    std::string failure;
    std::string message;
    int setMode = 0; // 1 set attended, 2 set total: the question is open
    int setValue = 0;
};

namespace attendance {

bool SameFigures(const Attendance& a, const Attendance& b);
// Edited differs from saved; without a saved entry, any figure isn't 0.
bool IsChanged(const AttendanceWindow& w, int32_t pupil);
// The changed pupils, ascending id.
std::vector<int32_t> ChangedPupils(const AttendanceWindow& w);
// Total - attended - unauthorised, never stored; wide so damaged figures
// can't overflow.
int64_t Authorised(const Attendance& a);
// "-" below a total of 1, else the reports' "[attended%]" and "%".
std::string AttendedPercent(const Attendance& a);

// The name the list shows and the key it is sorted by (lower-cased,
// compared byte by byte).
std::string ListName(const legacy::Student& s, bool surnameFirst);
std::string SortKey(const legacy::Student& s, bool surnameFirst);
// Pupils with a class, kept by keep, sorted by SortKey.
std::vector<const legacy::Student*> ListPupils(const std::vector<legacy::Student>& students, bool surnameFirst,
    const std::function<bool(const legacy::Student&)>& keep);

struct CsvCounts {
    int read = 0;
    int elsewhere = 0; // read, in a class the filter doesn't show
    int notFound = 0;
    int leftOut = 0;   // in a class the teacher can't open
    int shared = 0;    // their UPN belongs to more than one pupil
};
// Each row's given figures into edited (an entry made with zeros first).
// A UPN matches the school's pupil with it, compared lower-cased; one that
// several pupils share matches none of them.
CsvCounts ApplyCsvRows(const std::vector<imports::AttendanceRow>& rows, const std::vector<legacy::Student>& students,
    int32_t classFilter, const std::function<bool(int32_t form)>& mayOpen, std::map<int32_t, Attendance>& edited);
std::string CsvMessage(const CsvCounts& counts);

std::string SavedMessage(const std::string& failure, int savedCount);
std::string CloseQuestion(int changed);
// The status line without a message: changed pupils, else the pupils listed.
std::string CountLine(int changed, int listed);
// The changed pupils whose attended and unauthorised pass their total, or "".
std::string OverTotalLine(int count);

} // namespace attendance
} // namespace qv
