// The login button of the teacher login screen: a real school signs in
// through the school server, the demonstration school opens at once.
#include "app/app.h"

namespace qv {

void App::LogIn()
{
    if (signingIn)
        return;
    const char* chooseName = "Choose your name from the list.";
    bool realSchool = settings.last_licence >= 0 && size_t(settings.last_licence) < settings.licence.size();
    if (realSchool) {
        if (selectedTeacher >= 0 && size_t(selectedTeacher) < userList.size()) {
            const std::string& login = userList[size_t(selectedTeacher)].login;
            if (login.empty())
                signInMessage = chooseName;
            else
                StartServerSignIn(login);
        } else if (!startOptions.userName.empty()) {
            StartServerSignIn(startOptions.userName);
        } else {
            signInMessage = chooseName;
        }
        return;
    }
    if (selectedTeacher < 0 || size_t(selectedTeacher) >= demoSchool.teachers.size()) {
        signInMessage = chooseName;
        return;
    }
    // No password is asked for the demonstration school.
    signedIn = false;
    school = demoSchool;
    userName = demoSchool.teachers[size_t(selectedTeacher)].login;
    settings.last_user = userName;
    passwordInput.fill('\0');
    SaveSettings();
    FinishSignIn();
}

void App::DrawSignIn() {}

} // namespace qv
