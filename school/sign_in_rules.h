// The rules of the sign-in screens that need no window: their sizes, the
// saved school codes, the teacher preselected, what "Login" does and what
// the message line says.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "school/session.h"

namespace qv {

// The warning for a program file kept in step by a cloud-storage service
// (its full path, UTF-8); "" when there is none.
std::string CloudFolderWarning(const std::string& programPath);

namespace signin {

// The sign-in window's size at 96 DPI.
struct WindowSize {
    int w = 0;
    int h = 0;
    bool operator==(const WindowSize&) const = default;
};
inline constexpr int kOptionsHeight = 87; // what the connection options add
WindowSize ScreenSize(SignInScreen screen, bool connectionOptions);

// A code typed on the school code screen: trimmed of white space, added to
// the end of the saved codes unless exactly the same text is there; its
// index. Nothing when only white space was typed.
std::optional<int> AddSchoolCode(std::vector<std::string>& codes, const std::string& typed);

// The chosen entry of the school list (the saved codes, then the
// demonstration school): lastLicence clamped to 0 .. the number of codes.
int ChosenSchool(int lastLicence, size_t codes);

// The first login that equals lastUser, letters compared without regard to
// case; -1 when none does.
int PreselectedTeacher(const std::vector<std::string>& logins, const std::string& lastUser);

// What "Login" does with the choices on the screen.
enum class LogInAction { Nothing, ServerSignIn, DemoTeacher, ChooseName };
struct LogInChoice {
    LogInAction action = LogInAction::Nothing;
    std::string login; // ServerSignIn: the login to sign in with
};
// logins: the list shown (the school's teachers or the demonstration
// school's); commandLineUser: "-username", used when no one is chosen.
LogInChoice ChooseLogIn(bool signingIn, bool realSchool, int selected, const std::vector<std::string>& logins,
    const std::string& commandLineUser);

// The teacher login screen's message line, the first that applies.
struct MessageLine {
    std::string text;
    bool error = false; // the screen's own message: drawn in red
};
struct MessageState {
    bool signingIn = false;
    std::string progress;  // while signing in, followed by growing dots
    double seconds = 0;    // since the interface started
    std::string message;   // the screen's message
    std::string cloudWarning;
    bool demoChosen = false;
};
MessageLine ChooseMessageLine(const MessageState& state);

// Widths of buttons on one row scaled by one factor so that, with the
// spacing between them, they fill width.
std::vector<float> FillRow(const std::vector<float>& natural, float spacing, float width);

// Each tile's height when count tiles share room with gaps between them.
float TileHeight(float room, int count, float gap, float minimum);

} // namespace signin
} // namespace qv
