// The teacher login screen: choose the school and your name, type the
// password and sign in; the connection options and the row of help and
// support buttons at the bottom.
#include "app/app.h"

#include <algorithm>
#include <array>
#include <cfloat>

#include "core/controls_map.h"
#include <cmath>
#include <cstring>

#include "app/theme.h"
#include "core/product.h"
#include "core/screen_widgets.h"
#include "core/text.h"
#include "core/widgets.h"
#include "imgui.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "school/sign_in_rules.h"

namespace qv {

namespace {

struct ListEntry {
    std::string login;
    std::string fullName;
    bool schoolAccount = false;
};

// The program's own folder doesn't move while it runs.
const std::string& ProgramCloudWarning()
{
    static const std::string warning = [] {
        std::u8string path = platform::ExePath().u8string();
        return CloudFolderWarning(std::string(path.begin(), path.end()));
    }();
    return warning;
}

// A text setting edited in a fixed buffer; true when it changed.
template <size_t N>
bool SettingField(const char* id, std::string& value, float width, ImGuiInputTextFlags flags = 0)
{
    std::array<char, N> buffer{};
    std::memcpy(buffer.data(), value.data(), std::min(value.size(), N - 1));
    ImGui::SetNextItemWidth(width);
    if (!ImGui::InputText(id, buffer.data(), buffer.size(), flags))
        return false;
    value = buffer.data();
    return true;
}

bool ChoiceCombo(const char* id, int& value, const char* const* items, int count, float width)
{
    int shown = std::clamp(value, 0, count - 1);
    bool changed = false;
    ImGui::SetNextItemWidth(width);
    if (ui::BeginCombo(id, items[shown])) {
        for (int i = 0; i < count; i++)
            if (ImGui::Selectable(items[i], i == shown) && i != value) {
                value = i;
                changed = true;
            }
        ImGui::EndCombo();
    }
    return changed;
}

} // namespace

void App::DrawTeacherLogin()
{
    const float scale = host->DpiScale();
    const ImGuiStyle& style = ImGui::GetStyle();
    const float N = ImGui::GetFrameHeight();
    ImFont* bold = uiFonts.bold;
    const ui::FormRows rows{86, scale, bold};
    ui::ScreenBanner("login", "Teacher login", bold, scale);

    // The school list: the saved codes, then the demonstration school.
    const int chosen = signin::ChosenSchool(settings.last_licence, settings.licence.size());
    settings.last_licence = chosen; // kept in the record; the file isn't written for that
    const bool demo = chosen == static_cast<int>(settings.licence.size());
    const std::string code = demo ? demoSchool.licence : settings.licence[size_t(chosen)];

    std::vector<ListEntry> list;
    if (demo) {
        for (const SchoolInfo::Teacher& t : demoSchool.teachers)
            list.push_back({t.login, t.fullName, t.schoolAccount});
    } else {
        for (const legacy::UserName& u : userList)
            list.push_back({u.login, u.fullname, ToLower(u.login) == ToLower(code)});
    }
    std::vector<std::string> logins;
    for (const ListEntry& e : list)
        logins.push_back(e.login);

    bool login = false;
    ImGui::BeginDisabled(signingIn);

    rows.Label("Licence:");
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 96 * scale - style.ItemSpacing.x);
    int choose = -1;
    bool addCode = false;
    tutorial::NameNextControl("licence");
    if (ui::BeginCombo("##licence", code.c_str())) {
        for (size_t i = 0; i <= settings.licence.size(); i++) {
            const std::string& name = i < settings.licence.size() ? settings.licence[i] : demoSchool.licence;
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(name.c_str(), static_cast<int>(i) == chosen))
                choose = static_cast<int>(i);
            ImGui::PopID();
        }
        ImGui::Separator();
        addCode = ImGui::Selectable("Add a licence code...");
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    bool refresh = ui::BigButton("refresh", "refresh", "Refresh", ImVec2(96 * scale, N), bold, scale, false, true);
    ui::Tooltip("Fetch this licence's users from the school server again.");
    if (refresh && demo)
        signInMessage = "The demonstration school is built in.";
    if (choose >= 0) {
        settings.last_licence = choose;
        selectedTeacher = -1;
        signInMessage.clear();
        SaveSettings();
    }
    if (addCode) {
        ImGui::EndDisabled();
        SetSignInScreen(SignInScreen::SchoolCode);
        return;
    }
    // A school whose teacher list isn't the one held is fetched at once.
    if (choose < 0 && !demo && !fetchingUsers && (refresh || userListCode != code))
        FetchUsernames();

    rows.Label("Username:");
    float below = showConnectionOptions ? 6 * N + 7 * style.ItemSpacing.y + 14 * scale
                                        : 3 * N + 4 * style.ItemSpacing.y + 14 * scale;
    float listHeight = std::max(ImGui::GetContentRegionAvail().y - below, 3 * N);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::GetColorU32(ImGuiCol_FrameBg));
    if (ImGui::BeginChild("##users", ImVec2(0, listHeight), ImGuiChildFlags_Borders)) {
        if (!demo && fetchingUsers) {
            ImGui::TextDisabled("Fetching the school's users...");
        } else if (!demo && list.empty()) {
            ImGui::TextWrapped("%s", userListMessage.empty() ? "No users." : userListMessage.c_str());
            if (ImGui::SmallButton("Try again"))
                FetchUsernames();
        } else {
            // Not in the frame that chose another school: the list is still the old one.
            if (selectedTeacher == -1 && choose < 0)
                selectedTeacher = signin::PreselectedTeacher(logins, settings.last_user);
            if (ImGui::BeginTable("##userlist", 2, ImGuiTableFlags_SizingStretchSame)) {
                const ImU32 blue = uiDark ? IM_COL32(150, 180, 255, 255) : IM_COL32(32, 48, 120, 255);
                const float line = ImGui::GetTextLineHeight();
                for (size_t i = 0; i < list.size(); i++) {
                    const ListEntry& e = list[i];
                    ImGui::TableNextRow(0, line);
                    ImGui::TableNextColumn();
                    ImGui::PushID(static_cast<int>(i));
                    ImVec2 cell = ImGui::GetCursorScreenPos();
                    tutorial::NameNextControl(e.login); // drawn beside it, not its label
                    if (ImGui::Selectable("##u", static_cast<int>(i) == selectedTeacher,
                            ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick,
                            ImVec2(0, line))) {
                        selectedTeacher = static_cast<int>(i);
                        focusPassword = true;
                        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
                            login = true;
                    }
                    ImGui::PopID();
                    ImU32 ink = e.schoolAccount ? ImGui::GetColorU32(ImGuiCol_Text) : blue;
                    ImDrawList* draw = ImGui::GetWindowDrawList();
                    float size = ImGui::GetFontSize();
                    if (e.schoolAccount)
                        ui::DrawNamedIcon(draw, "admin", cell, size, IM_COL32_WHITE, ink);
                    draw->AddText(ImVec2(cell.x + size + 2 * scale, cell.y), ink, e.login.c_str());
                    ImGui::TableNextColumn();
                    ImGui::PushStyleColor(ImGuiCol_Text, ink);
                    ImGui::TextUnformatted(e.fullName.c_str());
                    ImGui::PopStyleColor();
                }
                ImGui::EndTable();
            }
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();

    // Choosing a teacher (or the preselection) moves the keyboard to the
    // password field once.
    bool teacherChosen = selectedTeacher >= 0 && static_cast<size_t>(selectedTeacher) < list.size();
    if (teacherChosen && !signingIn) {
        std::string key = code + "|" + list[size_t(selectedTeacher)].login;
        if (key != passwordFocusKey && !ImGui::IsAnyItemActive()
            && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) {
            passwordFocusKey = key;
            focusPassword = true;
        }
    }

    rows.Label("Password:");
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 92 * scale - N - 2 * style.ItemSpacing.x);
    if (focusPassword) {
        ImGui::SetKeyboardFocusHere();
        focusPassword = false;
    }
    ImGuiInputTextFlags passwordFlags = ImGuiInputTextFlags_EnterReturnsTrue;
    if (!revealPassword)
        passwordFlags |= ImGuiInputTextFlags_Password;
    tutorial::NameNextControl("password");
    if (ImGui::InputText("##password", passwordInput.data(), passwordInput.size(), passwordFlags))
        login = true;
    ImGui::SameLine();
    if (ui::BigButton("reveal", "password", "", ImVec2(N, N), bold, scale, revealPassword, true))
        revealPassword = !revealPassword;
    ui::Tooltip("Show the password");
    ImGui::SameLine();
    tutorial::NameNextControl("Login");
    if (ui::BigButton("login", "ok", "Login", ImVec2(92 * scale, N), bold, scale, false, true))
        login = true;
    ImGui::EndDisabled();

    signin::MessageState state;
    state.signingIn = signingIn;
    state.progress = signInProgress;
    state.seconds = ImGui::GetTime();
    state.message = signInMessage;
    state.cloudWarning = ProgramCloudWarning();
    state.demoChosen = demo;
    signin::MessageLine message = signin::ChooseMessageLine(state);
    ImGui::PushFont(bold, 0);
    float width = ImGui::CalcTextSize(message.text.c_str()).x;
    ImGui::SetCursorPosX(std::max(style.WindowPadding.x, (ImGui::GetWindowWidth() - width) * 0.5f));
    ImVec4 colour = !message.error ? style.Colors[ImGuiCol_TextDisabled]
        : uiDark                   ? ImVec4(1.0f, 0.55f, 0.5f, 1.0f)
                                   : ImVec4(0.75f, 0.1f, 0.1f, 1.0f);
    ImGui::TextColored(colour, "%s", message.text.c_str());
    ImGui::PopFont();

    if (signingIn && !reconnecting) {
        ImGui::PushFont(bold, 0);
        float buttonWidth = ImGui::CalcTextSize("Cancel").x + 40 * scale;
        ImGui::PopFont();
        ImGui::SetCursorPosX(std::max(style.WindowPadding.x, (ImGui::GetWindowWidth() - buttonWidth) * 0.5f));
        if (ui::BigButton("cancelsignin", "cancel", "Cancel", ImVec2(buttonWidth, N), bold, scale, false, true))
            CancelSignIn();
        ui::Tooltip("Stop signing in: the school server is taking too long.");
    }

    if (offerOffline && !signingIn) {
        std::string label = "Work offline from the copy saved " + offlineCopy.saved;
        ImGui::PushFont(bold, 0);
        float labelWidth = ImGui::CalcTextSize(label.c_str()).x;
        ImGui::PopFont();
        float buttonWidth = labelWidth + 40 * scale;
        ImGui::SetCursorPosX(std::max(style.WindowPadding.x, (ImGui::GetWindowWidth() - buttonWidth) * 0.5f));
        if (ui::BigButton("workoffline", "paused", label.c_str(), ImVec2(buttonWidth, N), bold, scale, false, true))
            StartOffline();
        ui::Tooltip("Changes are kept, encrypted, on this computer and sent to the school server when it can be reached.");
    }

    if (showConnectionOptions)
        DrawConnectionOptions(scale);
    DrawLoginButtons(scale);

    if (login)
        LogIn();
}

void App::DrawConnectionOptions(float scale)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    const float N = ImGui::GetFrameHeight();
    ImFont* bold = uiFonts.bold;
    const ui::FormRows rows{86, scale, bold};
    bool changed = false;

    rows.Label("Connection:");
    static const char* const kConnections[] = {"Auto detect", "Windows (WinHTTP)", "libcurl"};
    changed |= ChoiceCombo("##connection", settings.connection, kConnections, 3, 170 * scale);
    ImGui::SameLine();
    ImVec2 half((ImGui::GetContentRegionAvail().x - style.ItemSpacing.x) / 2, N);
    if (ui::BigButton("ssl", settings.use_ssl ? "ssl" : "ssloff", "Use SSL", half, bold, scale, settings.use_ssl, true)) {
        settings.use_ssl = !settings.use_ssl;
        changed = true;
    }
    ImGui::SameLine();
    if (ui::BigButton("proxyon", settings.proxy_on ? "ok" : "cancel",
            settings.proxy_on ? "Proxy settings on" : "Proxy settings off", half, bold, scale, settings.proxy_on, true)) {
        settings.proxy_on = !settings.proxy_on;
        changed = true;
    }

    ImGui::BeginDisabled(!settings.proxy_on);
    rows.Label("Proxy:");
    changed |= SettingField<128>("##proxy", settings.proxy_host, ImGui::GetContentRegionAvail().x - 150 * scale);
    rows.InlineLabel("Port:");
    ImGui::SetNextItemWidth(-FLT_MIN);
    int port = settings.proxy_port;
    if (ImGui::InputInt("##port", &port, 1, 100)) {
        settings.proxy_port = std::clamp(port, 1, 65535);
        changed = true;
    }

    rows.Label("Username:");
    float quarter = (ImGui::GetContentRegionAvail().x - 4 * style.ItemSpacing.x) / 4;
    changed |= SettingField<96>("##proxyuser", settings.proxy_user, quarter);
    rows.InlineLabel("Password:");
    ImGui::SetNextItemWidth(0.8f * quarter);
    ImGui::InputText("##proxypass", proxyPasswordInput.data(), proxyPasswordInput.size(), ImGuiInputTextFlags_Password);
    ui::Tooltip("Kept in memory only, never in a file: type it again after restarting.");
    ImGui::SameLine();
    if (ui::BigButton("tunnel", "tunnel", "Tunnel", ImVec2(0.75f * quarter, N), bold, scale, settings.proxy_tunnel,
            true)) {
        settings.proxy_tunnel = !settings.proxy_tunnel;
        changed = true;
    }
    ImGui::SameLine();
    static const char* const kProxyTypes[] = {"HTTP", "SOCKS4", "SOCKS5"};
    changed |= ChoiceCombo("##proxytype", settings.proxy_type, kProxyTypes, 3, ImGui::GetContentRegionAvail().x);
    ui::Tooltip("HTTP proxies work now. SOCKS proxies need the libcurl connection, which isn't in this version yet: "
                "the system's proxy settings are used instead.");
    ImGui::EndDisabled();

    if (changed)
        SaveSettings();
}

void App::DrawLoginButtons(float scale)
{
    struct Button {
        const char* id;
        const char* icon;
        const char* label;
        bool selected;
        bool enabled;
        const char* tooltip;
    };
    const bool options = showConnectionOptions;
    const Button plain[] = {
        {"help", "help", "Help", false, true, nullptr},
        {"options", "options", "Options", false, true, nullptr},
        {"email", "messages", "Email Support", false, true, nullptr},
        {"message", "messenger", "Message Support", false, false, "Messaging support comes in a later version."},
        {"status", "internet", "Server Status", false, true, nullptr},
    };
    const Button withOptions[] = {
        {"help", "help", "Help", false, true, nullptr},
        {"options", "options", "Options", true, true, nullptr},
        {"beta", settings.beta ? "ok" : "cancel", "Beta", settings.beta, true, "Receive beta updates."},
        {"gdpr", "gdprbackup", "GDPR Export", false, false, "Export everything held about this school."},
        {"offline", "paused", "Offline mode", false, true,
            "Work from the copy of the school saved on this computer the last time you signed in. Changes are sent "
            "when you go back online."},
    };
    const Button* buttons = options ? withOptions : plain;
    const int count = 5;

    const ImGuiStyle& style = ImGui::GetStyle();
    const float N = ImGui::GetFrameHeight();
    ImFont* bold = uiFonts.bold ? uiFonts.bold : ImGui::GetFont();
    std::vector<float> natural;
    for (int i = 0; i < count; i++)
        natural.push_back(38 * scale + bold->CalcTextSizeA(ImGui::GetFontSize(), FLT_MAX, 0, buttons[i].label).x);
    std::vector<float> widths = signin::FillRow(natural, style.ItemSpacing.x, ImGui::GetContentRegionAvail().x);

    ImGui::SetCursorPosY(ImGui::GetWindowHeight() - style.WindowPadding.y - N);
    std::string clicked;
    for (int i = 0; i < count; i++) {
        const Button& b = buttons[i];
        if (i > 0)
            ImGui::SameLine();
        if (ui::BigButton(b.id, b.icon, b.label, ImVec2(widths[size_t(i)], N), bold, scale, b.selected, b.enabled))
            clicked = b.id;
        ui::Tooltip(b.tooltip);
    }

    if (clicked == "help") {
        ShowHelp("signing-in");
    } else if (clicked == "email") {
        platform::OpenWithShell(std::string("mailto:") + kSupportEmail);
    } else if (clicked == "status") {
        platform::OpenWithShell(kServiceStatusPage);
    } else if (clicked == "beta") {
        settings.beta = !settings.beta;
        SaveSettings();
    } else if (clicked == "offline") {
        if (signin::ChosenSchool(settings.last_licence, settings.licence.size())
            == static_cast<int>(settings.licence.size())) {
            signInMessage = "The demonstration school doesn't need a connection.";
        } else {
            credentials = Credentials{};
            StartOffline();
        }
    } else if (clicked == "options") {
        showConnectionOptions = !showConnectionOptions;
        HostRect r = host->WindowRect();
        int extra = static_cast<int>(signin::kOptionsHeight * scale);
        r.h += showConnectionOptions ? extra : -extra;
        host->AnimateTo(r, 0, false);
    }
}

void App::LogIn()
{
    bool realSchool = signin::ChosenSchool(settings.last_licence, settings.licence.size())
        < static_cast<int>(settings.licence.size());
    std::vector<std::string> logins;
    if (realSchool) {
        for (const legacy::UserName& u : userList)
            logins.push_back(u.login);
    } else {
        for (const SchoolInfo::Teacher& t : demoSchool.teachers)
            logins.push_back(t.login);
    }
    signin::LogInChoice choice =
        signin::ChooseLogIn(signingIn, realSchool, selectedTeacher, logins, startOptions.userName);
    switch (choice.action) {
    case signin::LogInAction::Nothing:
        break;
    case signin::LogInAction::ServerSignIn:
        StartServerSignIn(choice.login);
        break;
    case signin::LogInAction::ChooseName:
        signInMessage = "Choose your name from the list.";
        break;
    case signin::LogInAction::DemoTeacher: {
        const std::string& teacherLogin = demoSchool.teachers[size_t(selectedTeacher)].login;
        signedIn = false;
        school = demoSchool;
        userName = teacherLogin;
        settings.last_user = teacherLogin;
        passwordInput.fill('\0'); // no password is checked
        SaveSettings();
        FinishSignIn();
        break;
    }
    }
}

} // namespace qv
