// The sign-in window: it fills the program's small fixed-size window and
// shows one screen at a time. The first screen and the school code screen
// live here; the teacher login screen has a file of its own.
#include "app/app.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <string_view>

#include "core/dock.h"
#include "core/screen_widgets.h"
#include "core/widgets.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "school/sign_in_rules.h"

namespace qv {

// Draws one frame of the sign-in window, stretched over the whole main viewport, and hands its
// content to the screen that signInScreen names. A value without a case of its own falls to the
// teacher login.
void App::DrawSignIn()
{
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove
        | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings
        | ImGuiWindowFlags_NoBringToFrontOnFocus | dock::kWindowNoDocking;
    {
        // The inner block ends this object's life before the style variables are popped, so the
        // window is both begun and finished under them.
        ui::Window window{"##signin", nullptr, flags};
        if (window) {
            switch (signInScreen) {
            case SignInScreen::First: DrawFirstScreen(); break;
            case SignInScreen::SchoolCode: DrawSchoolCodeScreen(); break;
            default: DrawTeacherLogin(); break;
            }
        }
    }
    ImGui::PopStyleVar(2);
}

// Clears the last screen's message, so a caller with something to say must set signInMessage after
// this call. SignedIn returns before the window is touched; FinishSignIn does the resizing for
// that case.
void App::SetSignInScreen(SignInScreen screen)
{
    signInScreen = screen;
    signInMessage.clear();
    focusSchoolCode = true;
    passwordFocusKey.clear();
    if (screen == SignInScreen::SignedIn || !host) // no host: the end-to-end tests' windowless App
        return;
    host->SetResizable(false);
    signin::WindowSize size = signin::ScreenSize(screen, showConnectionOptions);
    host->AnimateTo(host->CenteredRect(size.w, size.h), 0, false);
}

// Needs a host, since every measure is multiplied by its DPI scale.
void App::DrawFirstScreen()
{
    const float scale = host->DpiScale();
    ui::ScreenBanner("quorvale", "Quorvale", uiFonts.bold, scale);

    struct Tile {
        const char* id;
        const char* icon;
        const char* title;
        const char* subtitle;
    };
    static const Tile kTiles[] = {
        {"licence", "login", "Enter a licence code", "(Provided by your school administrator)"},
        {"demo", "demonstration", "Demonstration mode", nullptr},
        {"help", "help", "Help & Instructions", nullptr},
    };
    const int count = static_cast<int>(std::size(kTiles));
    const ImGuiStyle& style = ImGui::GetStyle();
    const float gap = 6 * scale;
    const float top = ImGui::GetCursorPosY();
    // The height left between the banner and the bottom padding, which the tiles and their gaps
    // share.
    const float room = ImGui::GetWindowHeight() - style.WindowPadding.y - top;
    const float height = signin::TileHeight(room, count, gap, 48 * scale);
    const float width = ImGui::GetContentRegionAvail().x;
    ImFont* bold = uiFonts.bold ? uiFonts.bold : ImGui::GetFont();
    ImDrawList* list = ImGui::GetWindowDrawList();

    // Acted on only after the loop, so every tile is drawn before the screen can change.
    const char* clicked = nullptr;
    for (int i = 0; i < count; i++) {
        const Tile& tile = kTiles[i];
        // With tiles 100 high and a gap of 6, they start 0, 106 and 212 below top.
        ImGui::SetCursorPosY(top + static_cast<float>(i) * (height + gap));
        // The buttons share the label "##c"; the pushed id keeps them apart.
        ImGui::PushID(tile.id);
        if (ImGui::InvisibleButton("##c", ImVec2(width, height)))
            clicked = tile.id;
        bool hovered = ImGui::IsItemHovered();
        ImGui::PopID();

        // Reads the button just submitted, so no other item may come between. What follows goes to
        // the draw list and adds none.
        ImVec2 min = ImGui::GetItemRectMin();
        ImVec2 max = ImGui::GetItemRectMax();
        float rounding = 5 * scale;
        list->AddRectFilled(min, max, ImGui::GetColorU32(hovered ? ImGuiCol_ButtonHovered : ImGuiCol_Button), rounding);
        list->AddRect(min, max, ImGui::GetColorU32(hovered ? ImGuiCol_CheckMark : ImGuiCol_Border), rounding);

        ImU32 ink = ImGui::GetColorU32(ImGuiCol_Text);
        // At scale 1 a tile 60 high gets an icon of 44, leaving 8 above and below; from 72 up the
        // icon stays at 56.
        float iconSize = std::min(56 * scale, height - 16 * scale);
        ui::DrawNamedIcon(list, tile.icon, ImVec2(min.x + 14 * scale, std::floor(min.y + (height - iconSize) * 0.5f)),
            iconSize, IM_COL32_WHITE, ink);

        float titleSize = ImGui::GetFontSize() * 1.25f;
        float subtitleSize = ImGui::GetFontSize() * 0.9f;
        ImVec2 titleExtent = bold->CalcTextSizeA(titleSize, FLT_MAX, 0, tile.title);
        // Title and subtitle are centred as one block: heights of 20 and 14 with the 2 between
        // make 36, which starts 32 down a tile 100 high.
        float block = titleExtent.y;
        if (tile.subtitle)
            block += 2 * scale + bold->CalcTextSizeA(subtitleSize, FLT_MAX, 0, tile.subtitle).y;
        // 14 before the icon and 14 after it.
        float x = min.x + 28 * scale + iconSize;
        float y = std::floor(min.y + (height - block) * 0.5f);
        list->AddText(bold, titleSize, ImVec2(x, y), ink, tile.title);
        if (tile.subtitle)
            list->AddText(bold, subtitleSize, ImVec2(x, y + titleExtent.y + 2 * scale), ink, tile.subtitle);
    }

    if (!clicked)
        return;
    // A view makes the comparisons below go by text, not by pointer.
    std::string_view id = clicked;
    if (id == "licence") {
        SetSignInScreen(SignInScreen::SchoolCode);
    } else if (id == "demo") {
        // No request is sent for the demonstration. signedIn isn't set here, and while it is false
        // SaveNext sends nothing.
        userName = "demo";
        FinishSignIn();
    } else {
        ShowHelp("getting-started");
    }
}

void App::DrawSchoolCodeScreen()
{
    const float scale = host->DpiScale();
    ImFont* bold = uiFonts.bold;
    ui::ScreenBanner("login", "Enter a licence code", bold, scale);

    ImGui::PushFont(bold, 0);
    ImGui::TextWrapped("Your licence code is provided by your school administrator.");
    ImGui::PopFont();
    ImGui::Dummy(ImVec2(0, 6 * scale));

    ImGui::SetNextItemWidth(-FLT_MIN);
    // Focus goes to the next widget submitted, so this stays directly before the input. The flag
    // is dropped at once, or the field would take the focus back every frame.
    if (focusSchoolCode) {
        ImGui::SetKeyboardFocusHere();
        focusSchoolCode = false;
    }
    bool entered = ImGui::InputTextWithHint("##licence", "Licence code", schoolCodeInput.data(), schoolCodeInput.size(),
        ImGuiInputTextFlags_EnterReturnsTrue);
    if (!signInMessage.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.85f, 0.25f, 0.2f, 1.0f));
        // Passed through "%s" so that a percent sign in the message isn't read as a format.
        ImGui::TextWrapped("%s", signInMessage.c_str());
        ImGui::PopStyleColor();
    }
    ImGui::Dummy(ImVec2(0, 6 * scale));

    const ImGuiStyle& style = ImGui::GetStyle();
    // Two buttons and the spacing between them fill the row: 350 wide with a spacing of 8 gives
    // 171 each.
    ImVec2 size((ImGui::GetContentRegionAvail().x - style.ItemSpacing.x) / 2, 1.2f * ImGui::GetFrameHeight());
    bool back = ui::BigButton("back", "left", "Back", size, bold, scale, false, true);
    ImGui::SameLine();
    bool ok = ui::BigButton("ok", "ok", "Continue", size, bold, scale, false, true);

    if (back)
        SetSignInScreen(settings.licence.empty() ? SignInScreen::First : SignInScreen::TeacherLogin);
    else if (ok || entered)
        ContinueWithSchoolCode();
}

// Reached by the button or the Enter key. Without a usable code the screen stays, so the message
// set here survives to be drawn.
void App::ContinueWithSchoolCode()
{
    std::optional<int> index = signin::AddSchoolCode(settings.licence, schoolCodeInput.data());
    // Tests whether there is an index, not its value: 0 is a valid first licence.
    if (!index) {
        signInMessage = "Please type the licence code.";
        return;
    }
    settings.last_licence = *index;
    SaveSettings();
    schoolCodeInput.fill('\0');
    // The old index pointed into another school's teacher list; kept, LogIn could sign in with
    // whoever stands at that place in the new one.
    selectedTeacher = -1;
    SetSignInScreen(SignInScreen::TeacherLogin);
}

// Shared end of the real and the demonstration sign-in. Favourites and own words load even without
// a host; only the window steps need one.
void App::FinishSignIn()
{
    signInScreen = SignInScreen::SignedIn;
    LoadFavourites();
    LoadOwnWords();
    pageView.layoutPupil = -1; // the first page is laid out afresh, with its entry
    revealPupil = -1;
    if (!host)
        return;
    // Lifts the fixed size SetSignInScreen put on the window.
    host->SetResizable(true);
    if (host->WasMaximised())
        host->AnimateTo(host->CenteredRect(100000, 100000), 0, true);
    else
        host->AnimateTo(host->RestoreRect(), 0, false);
}

} // namespace qv
