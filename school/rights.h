// What the signed-in teacher may do: open classes and change the pupils
// list. Without a sign-in (the demonstration school) every right is granted.
#pragma once
#include <cstdint>
#include <string_view>

#include "school/school_data.h"
#include "server/records.h"

namespace qv {

// How the program is signed in, as the rights read it.
struct Standing {
    bool signedIn = false;
    bool offline = false;       // signed in, working from the offline copy
    bool administrator = false; // the school's own account, online
};

// The school's own account, or the teacher named head or deputy (their id
// exactly as the details' text holds it); true when not signed in.
bool IsHeadOrAdministrator(const Standing& standing, const legacy::User& teacher, const legacy::School& details);

// The school's variable key (lower case) is set to something other than "" or "0".
bool SchoolFlag(const legacy::School& details, std::string_view key);

// The two pupil-list rights; the values are the teacher's bits for them.
enum class PupilEdit : int32_t { Add = 1, Change = 2 };
bool MayEditPupils(const Standing& standing, const legacy::User& teacher, const legacy::School& details,
    PupilEdit kind);

// Class form (or kAllClasses, kNotInAClass) in report set report.
bool MayOpenClass(const Standing& standing, const legacy::User& teacher, const SchoolData& data, int32_t form,
                  int32_t report);

} // namespace qv
