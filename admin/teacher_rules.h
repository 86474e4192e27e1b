// The Teachers window's rules that need no application object: who is shown
// with every right, the Classes tab's ticks, the Subjects tab's choices, the
// checks before a save and how the server's dates read.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "server/records.h"
#include "server/user_access.h"

namespace qv {

// The server's date text as the table shows it: "Never" for a short text or
// one beginning "0000" or "1970", else the local time in words against now.
std::string ServerTimeText(const std::string& text, int64_t now);
// Year, month, day and (from 19 characters) hour, minute, second of a server
// date as local time; seconds false leaves them 0. -1 when it isn't one.
int64_t ServerLocalTime(const std::string& text, bool seconds);

// The administrator, head or deputy: every class, subject and pupil right.
// The administrator is judged by the login as loaded (a new teacher never
// is); the head and deputy by id, and only for a teacher not new.
bool TeacherHasEverything(const std::string& originalLogin, bool isNew, int32_t id, const std::string& licence,
    const legacy::School& details);

// The Classes tab. Names are matched ignoring case.
bool AccessHas(const std::vector<std::string>& names, const std::string& name);
void SetCanOpen(legacy::UserAccess& access, const std::string& name, bool on);   // off drops "named" too
void SetNamedTeacher(legacy::UserAccess& access, const std::string& name, bool on); // on ticks "can open" too

// One box of the Subjects tab.
struct SubjectChoice {
    std::string name;
    std::string key; // legacy::BankKey of the name
};
// The subjects of the Title parts of every layout not hidden, by key, then
// the ticked names not among them; never two of one key, nor an empty key.
std::vector<SubjectChoice> SubjectChoices(const std::vector<legacy::Profile>& layouts,
    const std::vector<legacy::Subject>& subjects, const std::vector<std::string>& ticked);
// Unticks or ticks one choice in the ticked names.
void SetSubjectTicked(std::vector<std::string>& ticked, const SubjectChoice& choice, bool on);
bool SubjectTicked(const std::vector<std::string>& ticked, const SubjectChoice& choice);

// Save's checks in order; message empty when it may be sent, login the user
// name to send.
struct TeacherSaveCheck {
    std::string login;
    std::string message;
};
TeacherSaveCheck CheckTeacherSave(bool isNew, const legacy::User& teacher, const std::string& password,
    const std::string& passwordAgain);

} // namespace qv
