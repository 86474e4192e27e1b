// The school's teacher list for the login screen, fetched for the chosen
// school code; a school that moved to the web service is asked there, and
// without an answer the list kept on this computer is shown.
#include "app/app.h"

#include "core/product.h"
#include "core/text.h"
#include "school/load_steps.h"
#include "server/readers.h"

namespace qv {

void App::FetchUsernames()
{
    if (settings.last_licence < 0 || size_t(settings.last_licence) >= settings.licence.size())
        return;
    const std::string code = settings.licence[size_t(settings.last_licence)];
    webSchool = IsWebSchool(code);
    StartServer();
    userListCode = code;
    userList.clear();
    userListMessage.clear();
    fetchingUsers = true;
    bool web = webSchool;
    client->Send("getusernames", legacy::Request::WithLicence(code, kRelease).Body(), 0,
        [this, code, web](const legacy::Reply& reply) { OnUsernamesReply(code, web, reply); });
}

void App::OnUsernamesReply(const std::string& code, bool web, const legacy::Reply& reply)
{
    if (code != userListCode)
        return; // another school's list is on its way
    if (!web && SchoolHasMoved(reply.ok, reply.json)) {
        webSchool = true;
        StartServer();
        client->Send("getusernames", legacy::Request::WithLicence(code, kRelease).Body(), 0,
            [this, code](const legacy::Reply& again) { OnWebUsernamesReply(code, again); });
        return;
    }
    fetchingUsers = false;
    if (reply.ok) {
        userList = legacy::ReadUserNames(reply.json);
        WriteUsersList(code, userList);
    } else {
        userListMessage = reply.message;
        if (!reply.offline || !ReadUsersList(code, userList))
            return;
        userListMessage = "The school server can't be reached: these are the users saved on this computer.";
    }
    SortTeacherList(userList);
    if (userList.empty())
        userListMessage = "No users were found for this licence. Check the licence code.";
    selectedTeacher = PreselectedTeacher(userList, settings.last_user);
}

void App::OnWebUsernamesReply(const std::string& code, const legacy::Reply& reply)
{
    if (code != userListCode)
        return;
    if (reply.ok && !legacy::ReadUserNames(reply.json).empty()) {
        if (!IsWebSchool(code)) {
            settings.web_school.push_back(ToLower(code));
            SaveSettings();
        }
        FetchUsernames(); // now through the web service
        return;
    }
    webSchool = false;
    StartServer();
    fetchingUsers = false;
    userListMessage = "No users were found for this licence. Check the licence code.";
}

} // namespace qv
