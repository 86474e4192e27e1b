// The rules of signing in and loading that need no application object: the
// eight table steps, when a table comes from the copy on this computer,
// the sign-in request, the teacher list, and which class opens first.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "school/school_data.h"
#include "school/session.h"
#include "server/records.h"

namespace qv {

// What a copy that doesn't hold the data folder (the tutorial window beside
// the program) says when asked to open a school: only one copy may.
inline constexpr const char* kSchoolInTheOtherWindow =
    "Quorvale is open in another window on this computer: sign in to your school there.";

// One table of the school, in the order they are loaded.
struct LoadStepRow {
    const char* request;  // "getdetails" ...
    const char* progress; // what the login screen shows meanwhile
    const char* stamp;    // the school details' member holding its change stamp; "" for none
};
inline constexpr int kLoadSteps = 8;
const std::array<LoadStepRow, kLoadSteps>& LoadSteps();

// The cached reply of step s, parsed, when the copy may serve it: the step
// has a stamp, the fresh details' stamp is the cached details' one, and the
// cached text is JSON.
bool CachedTableReply(int step, const json::Value& freshDetails, const json::Value& cachedDetails,
                      const OfflineCopy& copy, json::Value& reply);
// Replaces step s's table of data with the reply's (the subjects with the
// built-in areas first, named by the details).
void ApplyTable(SchoolData& data, int step, const json::Value& reply);
// The school's tables as the copy on this computer keeps them; the pictures
// stay empty. Every table of data is replaced.
void FillFromCopy(const OfflineCopy& copy, SchoolData& data);

// What the sign-in request says about this computer.
struct ComputerFacts {
    std::string user;    // the system's user name
    std::string name;    // the computer's name
    std::string display; // the primary display's mode
    std::string os;      // the system and its version
};
// The body of "validate": "invisible" and "beta" only when set, then the
// login, the school code, the program's version and the computer's facts.
std::string ValidateBody(const Credentials& credentials, bool beta, const ComputerFacts& computer);

// The older server answered the teacher list of a school that has moved to
// the web service: an empty list, or a "moved" member.
bool SchoolHasMoved(bool ok, const json::Value& reply);
// Sorted by login, ignoring the case of ASCII letters.
void SortTeacherList(std::vector<legacy::UserName>& users);
// The index of the last entry whose login is last_user, ignoring case; -1 none.
int32_t PreselectedTeacher(const std::vector<legacy::UserName>& users, const std::string& lastUser);

// The users-table record of the signed-in account; null when there is none.
const legacy::User* AccountUser(const SchoolData& data);
// The class to open after signing in: the teacher's own when some pupil is
// in it, else the first shown class with pupils that mayOpen allows, else 0.
int32_t FirstClassToOpen(const SchoolData& data, const legacy::User& teacher,
                         const std::function<bool(int32_t form)>& mayOpen);
// The school's data-protection record: the details' copy when it holds
// anything, else the sign-in account's.
const legacy::GdprInfo& GdprRecord(const SchoolData& data);
// The data-protection contact is asked for: the details' contact (or the
// account's when the details hold none) has no real date.
bool GdprContactMissing(const SchoolData& data);

} // namespace qv
