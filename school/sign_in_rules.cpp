/*
 * Makes the sign-in window's decisions: its size, the school and teacher chosen, what logging in
 * does, the message shown and how rows and tiles fit. Each function works from the values passed
 * in and keeps nothing between calls. Only AddSchoolCode changes an argument, the list of codes.
 */
#include "school/sign_in_rules.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"

namespace qv {

std::string CloudFolderWarning(const std::string& programPath)
{
    static const struct {
        const char* word;
        const char* warning;
    } kServices[] = {
        {"onedrive", "Microsoft OneDrive cloud storage detected."},
        {"dropbox", "Dropbox cloud storage detected."},
        {"google drive", "Google Drive cloud storage detected."},
        {"googledrive", "Google Drive cloud storage detected."},
        {"icloud", "iCloud storage detected."},
    };
    // The words are lower case, so the path is lowered to match. A word counts anywhere in the
    // path, even as part of a longer folder name.
    std::string path = ToLower(programPath);
    for (const auto& s : kServices)
        if (path.find(s.word) != std::string::npos)
            return s.warning;
    return "";
}

namespace signin {

WindowSize ScreenSize(SignInScreen screen, bool connectionOptions)
{
    if (screen == SignInScreen::TeacherLogin)
        return {664, connectionOptions ? 606 + kOptionsHeight : 606};
    return {382, 432};
}

std::optional<int> AddSchoolCode(std::vector<std::string>& codes, const std::string& typed)
{
    std::string code = Trim(typed);
    if (code.empty())
        return std::nullopt;
    // Case matters here: "abc" and "ABC" become two entries.
    auto found = std::find(codes.begin(), codes.end(), code);
    if (found == codes.end()) {
        codes.push_back(code);
        // push_back may move the list, which would leave the old iterator invalid.
        found = codes.end() - 1;
    }
    return static_cast<int>(found - codes.begin());
}

int ChosenSchool(int lastLicence, size_t codes)
{
    // The upper bound is the count, not the last index: with 2 codes, 5 becomes 2, one past the
    // last code, and -1 becomes 0.
    return std::clamp(lastLicence, 0, static_cast<int>(codes));
}

int PreselectedTeacher(const std::vector<std::string>& logins, const std::string& lastUser)
{
    for (size_t i = 0; i < logins.size(); i++)
        if (EqualsNoCase(logins[i], lastUser))
            return static_cast<int>(i);
    return -1;
}

LogInChoice ChooseLogIn(bool signingIn, bool realSchool, int selected, const std::vector<std::string>& logins,
    const std::string& commandLineUser)
{
    if (signingIn)
        return {};
    // PreselectedTeacher's -1 counts as nobody chosen.
    bool chosen = selected >= 0 && static_cast<size_t>(selected) < logins.size();
    if (!realSchool)
        return {chosen ? LogInAction::DemoTeacher : LogInAction::ChooseName, ""};
    // A chosen row without a login asks for a name; it doesn't fall through to the command line's
    // user.
    if (chosen)
        return logins[size_t(selected)].empty() ? LogInChoice{LogInAction::ChooseName, ""}
                                                : LogInChoice{LogInAction::ServerSignIn, logins[size_t(selected)]};
    if (!commandLineUser.empty())
        return {LogInAction::ServerSignIn, commandLineUser};
    return {LogInAction::ChooseName, ""};
}

MessageLine ChooseMessageLine(const MessageState& s)
{
    if (s.signingIn) {
        // The dots grow three times a second.
        int dots = static_cast<int>(std::fmod(std::floor(s.seconds * 3), 4.0));
        // At 1.5 seconds floor(4.5) is 4, and 4 modulo 4 gives no dots; at 1 second there are 3.
        // Negative seconds would give a negative count, which max stops from becoming a huge
        // length.
        return {s.progress + std::string(static_cast<size_t>(std::max(dots, 0)), '.'), false};
    }
    if (!s.message.empty())
        return {s.message, true};
    if (!s.cloudWarning.empty())
        return {s.cloudWarning, false};
    if (s.demoChosen)
        return {"Demonstration school: choose a name; any password works.", false};
    return {};
}

std::vector<float> FillRow(const std::vector<float>& natural, float spacing, float width)
{
    float total = 0;
    for (float w : natural)
        total += w;
    float gaps = natural.size() > 1 ? spacing * static_cast<float>(natural.size() - 1) : 0;
    // Widths of 100 and 300 with spacing 10 in a width of 210 leave 200 for 400, so they shrink to
    // 50 and 150. A width smaller than the gaps gives zeros.
    float factor = total > 0 ? std::max(0.0f, width - gaps) / total : 0;
    std::vector<float> out;
    out.reserve(natural.size());
    for (float w : natural)
        out.push_back(w * factor);
    return out;
}

float TileHeight(float room, int count, float gap, float minimum)
{
    // Also keeps the division below from dividing by zero.
    if (count <= 0)
        return minimum;
    // A room of 320 for 3 tiles with gaps of 10 gives (320 - 20) / 3 = 100 each. A minimum of 120
    // wins over that, and the tiles then need more than the room.
    float each = (room - gap * static_cast<float>(count - 1)) / static_cast<float>(count);
    return std::max(each, minimum);
}

} // namespace signin
} // namespace qv
