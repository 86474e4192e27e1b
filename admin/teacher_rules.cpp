/*
 * Works out what the Teachers window shows and checks from plain records and strings, keeping no
 * state between calls. Rights and subject ticks are edited in place in lists the caller owns;
 * class names are matched without regard to case, subject names by their legacy::BankKey.
 * SubjectChoices builds the boxes, and SubjectTicked and SetSubjectTicked then take one of them
 * with the ticked list. Dates go through ServerLocalTime before ServerTimeText puts them into
 * words.
 */
#include "admin/teacher_rules.h"

#include <algorithm>

#include "admin/passwords.h"
#include "core/text.h"
#include "editor/history.h"
#include "layout/parts.h"
#include "server/subjects.h"
#include "server/text_helpers.h"

namespace qv {

namespace {

// Reads n digits starting at at. A character that isn't a digit, or the end of the text, gives -1,
// which no digits can make, so callers need only test the sign.
int Digits(const std::string& text, size_t at, size_t n)
{
    int value = 0;
    for (size_t i = at; i < at + n; i++) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

int64_t ServerLocalTime(const std::string& text, bool seconds)
{
    if (text.size() < 10)
        return -1;
    std::tm t{};
    const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return -1;
    // tm counts years from 1900 and months from 0, so "2026-03-05" is stored as 126, 2 and 5. The
    // characters between the numbers aren't looked at.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    // The time is read only when all 19 characters are there, as in "2026-03-05 14:30:00". A
    // shorter text stays at midnight, and an unreadable part counts as 0 instead of losing the
    // date.
    if (text.size() >= 19) {
        t.tm_hour = std::max(0, Digits(text, 11, 2));
        t.tm_min = std::max(0, Digits(text, 14, 2));
        if (seconds)
            t.tm_sec = std::max(0, Digits(text, 17, 2));
    }
    t.tm_isdst = -1; // the system decides daylight saving
    const std::time_t when = std::mktime(&t);
    return when == std::time_t(-1) ? -1 : int64_t(when);
}

std::string ServerTimeText(const std::string& text, int64_t now)
{
    // Tested before the conversion, since "0000" is made of digits and would pass
    // ServerLocalTime's own checks.
    if (text.size() < 10 || text.compare(0, 4, "0000") == 0 || text.compare(0, 4, "1970") == 0)
        return "Never";
    const int64_t when = ServerLocalTime(text, true);
    return when < 0 ? "Never" : history::RelativeTime(when, now);
}

bool TeacherHasEverything(const std::string& originalLogin, bool isNew, int32_t id, const std::string& licence,
    const legacy::School& details)
{
    // An empty login is ruled out first, or it would match an empty licence.
    if (!originalLogin.empty() && ToLower(originalLogin) == ToLower(licence))
        return true;
    if (isNew)
        return false;
    const std::string own = std::to_string(id);
    return own == details.headteacher || own == details.deputyhead;
}

bool AccessHas(const std::vector<std::string>& names, const std::string& name)
{
    const std::string low = ToLower(name);
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return ToLower(n) == low; });
}

namespace {

// Removes every spelling that differs only in case, so AccessHas finds none afterwards.
void Drop(std::vector<std::string>& names, const std::string& name)
{
    const std::string low = ToLower(name);
    std::erase_if(names, [&](const std::string& n) { return ToLower(n) == low; });
}

} // namespace

void SetCanOpen(legacy::UserAccess& access, const std::string& name, bool on)
{
    if (on) {
        if (!AccessHas(access.classes, name))
            access.classes.push_back(name);
        return;
    }
    // Both lists are cleared because a class in teaches must also be in classes; SetNamedTeacher
    // keeps the same rule by adding to both.
    Drop(access.classes, name);
    Drop(access.teaches, name);
}

void SetNamedTeacher(legacy::UserAccess& access, const std::string& name, bool on)
{
    if (!on) {
        Drop(access.teaches, name);
        return;
    }
    if (!AccessHas(access.teaches, name))
        access.teaches.push_back(name);
    if (!AccessHas(access.classes, name))
        access.classes.push_back(name);
}

std::vector<SubjectChoice> SubjectChoices(const std::vector<legacy::Profile>& layouts,
    const std::vector<legacy::Subject>& subjects, const std::vector<std::string>& ticked)
{
    std::vector<SubjectChoice> out;
    // The first name to come with a key keeps its spelling and place; later names with that key
    // are dropped. The layouts' names therefore win over the ticked ones.
    auto add = [&](const std::string& name) {
        std::string key = legacy::BankKey(name);
        if (key.empty())
            return;
        for (const SubjectChoice& c : out)
            if (c.key == key)
                return;
        out.push_back({name, std::move(key)});
    };
    for (const legacy::Profile& layout : layouts) {
        if (layout.hidden)
            continue;
        for (const page::Part& part : layout::LayoutParts(layout, subjects)) {
            if (part.kind != page::kTitle)
                continue;
            for (const legacy::Subject& s : subjects)
                if (s.id == part.subject && !s.name.empty() && s.name[0] != ';')
                    add(s.name);
        }
    }
    // Sorted before the ticked names are added, so those extras stay at the end in their ticked
    // order.
    std::sort(out.begin(), out.end(), [](const SubjectChoice& a, const SubjectChoice& b) { return a.key < b.key; });
    for (const std::string& name : ticked)
        add(name);
    return out;
}

bool SubjectTicked(const std::vector<std::string>& ticked, const SubjectChoice& choice)
{
    return std::any_of(ticked.begin(), ticked.end(),
        [&](const std::string& name) { return legacy::BankKey(name) == choice.key; });
}

void SetSubjectTicked(std::vector<std::string>& ticked, const SubjectChoice& choice, bool on)
{
    if (on) {
        if (!SubjectTicked(ticked, choice))
            ticked.push_back(choice.name);
        return;
    }
    // Compares keys, not spellings, so unticking also removes a name stored in another form with
    // the same key.
    std::erase_if(ticked, [&](const std::string& name) { return legacy::BankKey(name) == choice.key; });
}

TeacherSaveCheck CheckTeacherSave(bool isNew, const legacy::User& teacher, const std::string& password,
    const std::string& passwordAgain)
{
    TeacherSaveCheck check;
    check.login = legacy::CleanLogin(teacher.login, teacher.fullname);
    // The length is that of the cleaned login, the one that would be sent, not of what was typed.
    // Only the first failing check sets the message. For an existing teacher, two blank passwords
    // pass with no password check at all.
    if (isNew && check.login.size() < 5)
        check.message = "The username needs at least five letters or numbers.";
    else if (password != passwordAgain)
        check.message = "The two passwords aren't the same.";
    else if (isNew && password.empty())
        check.message = "A new teacher needs a password: type one, or Generate.";
    else if (!password.empty())
        check.message = legacy::CheckTeacherPassword(check.login, password);
    return check;
}

} // namespace qv
