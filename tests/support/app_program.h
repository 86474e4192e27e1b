// The whole application on the host with no window, signing in to the
// school server as a teacher does and driven through frames, for the tests
// that talk to the server through the real client.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/text.h"
#include "platform/headless_host.h"
#include "school/save_walk.h"
#include "tests/support/app_frames.h"
#include "tests/support/popup_clicks.h"

namespace qv::test {

// Drives a program through frames; holds the popup clicks every test uses.
class Program {
public:
    Program(const std::filesystem::path& settings, const std::string& code)
    {
        app.settingsPath = settings;
        app.LoadSettings();
        app.settings.licence = {code};
        app.settings.last_licence = 0;
        EXPECT_TRUE(app.Init(&host));
    }
    ~Program() { app.Shutdown(); }

    // Frames until done, as the main loop runs them; false on time-out. The
    // time-out is longer than a request's own (two minutes), so a wait on a
    // request ends when the program gives up on it, not when a busy machine
    // is slow to answer.
    bool Run(const std::function<bool()>& done, double seconds = 150) { return FramesUntil(app, done, seconds); }
    void Frames(int n)
    {
        for (int i = 0; i < n; i++)
            app.Frame();
    }

    // Whether the popup shows, after it has had frames to open and fit.
    bool Shows(const char* title)
    {
        Frames(3);
        return PopupShows(title);
    }
    void Click(const char* title, size_t index, const std::vector<float>& widths)
    {
        EXPECT_TRUE(ClickPopupButton(title, index, widths, [this] { app.Frame(); })) << title;
    }

    qv::Section& At(int32_t student, int32_t subject)
    {
        int row = 0, column = 0;
        EXPECT_TRUE(qv::LocateSection(app.view, student, subject, row, column));
        return app.view.rows[size_t(row)].sections[size_t(column)];
    }
    void Edit(int32_t student, int32_t subject, const std::string& text)
    {
        int row = 0, column = 0;
        ASSERT_TRUE(qv::LocateSection(app.view, student, subject, row, column));
        app.SetSectionText(row, column, text, "Typing");
    }
    // Saves and waits for the walk to end, in a conflict or a failure.
    bool Save()
    {
        app.SaveNext();
        return Run([&] { return !app.saving && (!app.HasUnsavedSections() || app.conflict || !app.saveError.empty()); });
    }

    void TypePassword(const std::string& password)
    {
        app.passwordInput.fill('\0');
        std::copy(password.begin(), password.end(), app.passwordInput.begin());
    }
    // The teacher chosen from the list the login screen shows.
    bool ChooseTeacher(const std::string& login)
    {
        if (app.userList.empty()) {
            app.FetchUsernames();
            if (!Run([&] { return !app.fetchingUsers; }))
                return false;
        }
        for (size_t i = 0; i < app.userList.size(); i++)
            if (qv::ToLower(app.userList[i].login) == qv::ToLower(login))
                app.selectedTeacher = int32_t(i);
        return app.selectedTeacher >= 0;
    }
    bool SignIn(const std::string& login, const std::string& password)
    {
        if (!ChooseTeacher(login))
            return false;
        TypePassword(password);
        app.LogIn();
        return Run([&] { return !app.signingIn; }) && app.signedIn;
    }
    bool SignOut()
    {
        app.SignOut();
        return Run([&] { return app.signInScreen == qv::SignInScreen::TeacherLogin; });
    }

    qv::HeadlessHost host{664, 606};
    qv::App app;
};

} // namespace qv::test
