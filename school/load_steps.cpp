#include "school/load_steps.h"

#include <algorithm>

#include "core/product.h"
#include "core/text.h"
#include "server/fields.h"
#include "server/protocol_values.h"
#include "server/readers.h"
#include "server/request.h"
#include "server/subjects.h"
#include "server/text_helpers.h"

namespace qv {

const std::array<LoadStepRow, kLoadSteps>& LoadSteps()
{
    static const std::array<LoadStepRow, kLoadSteps> steps = {{
        {"getdetails", "Loading the school's details...", ""},
        {"getusers", "Loading teachers...", "users"},
        {"getforms", "Loading classes...", "forms"},
        {"getprofiles", "Loading layouts...", "profiles"},
        {"getstudents", "Loading pupils...", "students"},
        {"getsubjects", "Loading subjects...", "subjects"},
        {"getreports", "Loading report sets...", "reports"},
        {"getimages", "Loading pictures...", "images"},
    }};
    return steps;
}

bool CachedTableReply(int step, const json::Value& freshDetails, const json::Value& cachedDetails,
                      const OfflineCopy& copy, json::Value& reply)
{
    if (step < 0 || step >= kLoadSteps) return false;
    const LoadStepRow& row = LoadSteps()[size_t(step)];
    if (*row.stamp == '\0') return false;
    auto cached = copy.replies.find(row.request);
    if (cached == copy.replies.end()) return false;
    if (!legacy::SameStamp(freshDetails.GetString(row.stamp), cachedDetails.GetString(row.stamp))) return false;
    return json::Parse(cached->second, reply);
}

void ApplyTable(SchoolData& data, int step, const json::Value& reply)
{
    switch (step) {
    case 0: data.details = legacy::ReadSchool(reply); break;
    case 1: data.users = legacy::ReadUsers(reply); break;
    case 2: data.forms = legacy::ReadForms(reply); break;
    case 3: data.profiles = legacy::ReadProfiles(reply); break;
    case 4: data.students = legacy::ReadStudents(reply); break;
    case 5: data.subjects = legacy::BuildSubjectList(data.details.vsubjects, legacy::ReadSubjects(reply)); break;
    case 6: data.reports = legacy::ReadReports(reply); break;
    case 7: data.images = legacy::ReadImages(reply); break;
    default: break;
    }
}

void FillFromCopy(const OfflineCopy& copy, SchoolData& data)
{
    auto reply = [&](const char* name) {
        json::Value value;
        auto found = copy.replies.find(name);
        if (found != copy.replies.end() && !json::Parse(found->second, value)) value = json::Value();
        return value;
    };
    data = SchoolData();
    data.account = legacy::ReadAccount(reply("validate"));
    // Steps 0 to 6; the pictures aren't kept for working offline.
    for (int step = 0; step < kLoadSteps - 1; step++)
        ApplyTable(data, step, reply(LoadSteps()[size_t(step)].request));
}

std::string ValidateBody(const Credentials& credentials, bool beta, const ComputerFacts& computer)
{
    std::string login = ToLower(credentials.login);
    legacy::Request request;
    if (credentials.invisible) request.AddText("invisible", "1");
    if (beta) request.AddText("beta", "1");
    request.AddText("username", login)
        .AddText("password", legacy::PasswordDigest(credentials.password))
        .AddText("licence", ToLower(credentials.licence))
        .AddText("check", legacy::CheckDigest(login))
        .AddText("version", std::string(legacy::kVersionPrefix) + kRelease)
        .AddText("sysuser", computer.user)
        .AddText("sysname", computer.name)
        .AddText("sysdesk", computer.display)
        .AddText("sysos", computer.os);
    return request.Body();
}

bool SchoolHasMoved(bool ok, const json::Value& reply)
{
    if (ok && legacy::ReadUserNames(reply).empty()) return true;
    return !reply.GetString("moved").empty();
}

void SortTeacherList(std::vector<legacy::UserName>& users)
{
    std::stable_sort(users.begin(), users.end(), [](const legacy::UserName& a, const legacy::UserName& b) {
        return ToLower(a.login) < ToLower(b.login);
    });
}

int32_t PreselectedTeacher(const std::vector<legacy::UserName>& users, const std::string& lastUser)
{
    int32_t chosen = -1;
    std::string wanted = ToLower(lastUser);
    for (size_t i = 0; i < users.size(); i++)
        if (ToLower(users[i].login) == wanted) chosen = int32_t(i);
    return chosen;
}

const legacy::User* AccountUser(const SchoolData& data)
{
    const legacy::User* found = nullptr;
    for (const legacy::User& user : data.users)
        if (user.id == data.account.id) found = &user;
    return found;
}

int32_t FirstClassToOpen(const SchoolData& data, const legacy::User& teacher,
                         const std::function<bool(int32_t form)>& mayOpen)
{
    auto hasPupils = [&](int32_t form) {
        return std::any_of(data.students.begin(), data.students.end(),
                           [form](const legacy::Student& s) { return s.form_id == form; });
    };
    if (teacher.form_id != 0 && hasPupils(teacher.form_id)) return teacher.form_id;
    for (const legacy::Form& form : data.forms)
        if (!form.hidden && hasPupils(form.id) && mayOpen(form.id)) return form.id;
    return 0;
}

const legacy::GdprInfo& GdprRecord(const SchoolData& data)
{
    const legacy::GdprInfo& details = data.details.gdpr;
    bool detailsHoldOne = !details.date.empty() || !details.name.empty() || !details.deleteDate.empty()
                       || !details.deleteName.empty() || !details.backupDate.empty();
    return detailsHoldOne ? details : data.account.gdpr;
}

bool GdprContactMissing(const SchoolData& data) { return !legacy::IsRealDate(GdprRecord(data).date); }

} // namespace qv
