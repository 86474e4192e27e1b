// The Help window: the search box above the contents (or the results), the
// back and forward arrows, and the page shown.
#include "app/app.h"

#include "app/theme.h"
#include "core/dock.h"
#include "core/product.h"
#include "core/widgets.h"
#include "maintenance/help_drawing.h"
#include "platform/host.h"
#include "platform/shell.h"

namespace qv {

namespace {

constexpr const char* kHelpWindow = "Help###help";

// Reports the chosen page through open instead of calling ShowHelp, so the history isn't changed
// while the list is drawn; open is left alone when nothing is clicked.
void DrawContents(App& app, bool fullWidth, int32_t shown, std::string& open)
{
    HelpState& help = app.help;
    const std::vector<help::Page>& pages = app.LoadHelpPages();
    const float s = app.host->DpiScale();
    if (fullWidth)
        ImGui::BeginChild("##helpcontents", ImVec2(-FLT_MIN, 0), ImGuiChildFlags_Borders);
    else
        ImGui::BeginChild("##helpcontents", ImVec2(250 * s, 0), ImGuiChildFlags_Borders | ImGuiChildFlags_ResizeX);
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputTextWithHint("##helpsearch", "Search the help", help.query.data(), help.query.size());
    // The search runs again only when the typed text differs from the last text searched, not on
    // each frame.
    if (help.searchedQuery != help.query.data()) {
        help.searchedQuery = help.query.data();
        help.results = help::Search(pages, help.searchedQuery);
    }
    ImGui::Separator();
    if (help.query[0]) {
        if (help.results.empty())
            ImGui::TextDisabled("Nothing found.");
        for (const help::SearchResult& result : help.results) {
            ImGui::PushID(result.page);
            const help::Page& page = pages[size_t(result.page)];
            if (ui::WrappedSelectable(page.title.c_str(), result.page == shown))
                open = page.id;
            if (!result.snippet.empty()) {
                ImGui::PushTextWrapPos(0);
                ImGui::TextDisabled("%s", result.snippet.c_str());
                ImGui::PopTextWrapPos();
            }
            ImGui::PopID();
        }
    } else {
        for (size_t i = 0; i < pages.size(); i++) {
            // A heading is drawn where the section differs from the page before, so a section's
            // pages must be adjacent: sections A, A, B give headings at 0 and 2, while A, B, A
            // would show A twice.
            if (i == 0 || pages[i].section != pages[i - 1].section) {
                ImGui::Dummy(ImVec2(0, 4 * s));
                ImGui::PushFont(app.uiFonts.bold, 0);
                ImGui::TextUnformatted(pages[i].section.c_str());
                ImGui::PopFont();
            }
            ImGui::PushID(static_cast<int>(i));
            ImGui::Indent(8 * s);
            if (ui::WrappedSelectable(pages[i].title.c_str(), static_cast<int32_t>(i) == shown))
                open = pages[i].id;
            ImGui::Unindent(8 * s);
            ImGui::PopID();
        }
    }
    ImGui::Dummy(ImVec2(0, 4 * s));
    ImGui::Separator();
    if (ImGui::Selectable("Help on the website"))
        platform::OpenWithShell(kHelpWebsite);
    ImGui::EndChild();
}

help::DrawResult DrawPage(App& app, int32_t shown, const help::DrawStyle& style)
{
    HelpState& help = app.help;
    const std::vector<help::Page>& pages = app.LoadHelpPages();
    const float s = app.host->DpiScale();
    // The group makes the arrows and the page one item, so the caller's SameLine puts both beside
    // the contents.
    ImGui::BeginGroup();
    ImGui::BeginDisabled(help.position < 1);
    if (ImGui::ArrowButton("##back", ImGuiDir_Left))
        app.StepHelp(-1);
    ImGui::EndDisabled();
    ui::Tooltip("Back");
    // The mouse's back button isn't stopped by the disabled arrow above, so it relies on
    // StepHelp's bounds check; the focus test leaves out presses meant for other windows.
    if (ImGui::IsKeyPressed(ImGuiKey_MouseX1) && ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows))
        app.StepHelp(-1);
    ImGui::SameLine();
    ImGui::BeginDisabled(help.position >= static_cast<int32_t>(help.history.size()) - 1);
    if (ImGui::ArrowButton("##forward", ImGuiDir_Right))
        app.StepHelp(1);
    ImGui::EndDisabled();
    ui::Tooltip("Forward");
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::TextDisabled("%s", pages[size_t(shown)].section.c_str());

    ImGui::BeginChild("##helppage");
    // Scrolling acts on the current window, so the request waits until the child has begun;
    // clearing it lets the reader scroll afterwards.
    if (help.scroll) {
        ImGui::SetScrollY(0);
        help.scroll = false;
    }
    ImGui::Indent(10 * s);
    help::DrawResult drawn = help::DrawMarkdown(pages[size_t(shown)], style, help.pendingAnchor);
    ImGui::Dummy(ImVec2(0, 20 * s));
    ImGui::Unindent(10 * s);
    ImGui::EndChild();
    ImGui::EndGroup();
    return drawn;
}

} // namespace

void App::DrawHelpWindow()
{
    if (!help.open)
        return;
    LoadHelpPages();
    // ShowHelp adds the first entry; the clamp and the lookup below need at least one.
    if (help.history.empty())
        ShowHelp("getting-started");
    const float s = host->DpiScale();
    const bool signedInNow = signInScreen == SignInScreen::SignedIn;
    if (signedInNow) {
        ImGui::SetNextWindowSize(ImVec2(980 * s, 680 * s), ImGuiCond_FirstUseEver);
    } else {
        // Before sign-in the window is made to cover the whole viewport on each frame; afterwards
        // the size is just a starting point the user can change.
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(viewport->Pos, ImGuiCond_Always);
        ImGui::SetNextWindowSize(viewport->Size, ImGuiCond_Always);
    }
    // Focus has to be requested before the window begins, and once, or the window would take it
    // back on every frame.
    if (help.focus) {
        ImGui::SetNextWindowFocus();
        help.focus = false;
    }
    ui::Window window{kHelpWindow, &help.open, dock::kWindowNoDocking};
    if (!window)
        return;

    help.position = std::clamp(help.position, 0, static_cast<int32_t>(help.history.size()) - 1);
    // Read once: an arrow pressed in DrawPage moves help.position, but this frame still draws the
    // old page in both panes and the next one shows the new.
    const int32_t shown = help.history[size_t(help.position)];
    help::DrawStyle style{uiFonts.regular, uiFonts.bold, uiFonts.mono, s, ImGui::ColorConvertFloat4ToU32(accentColour)};

    // Narrow (the sign-in screens), the contents take the page's place on a
    // button's press instead of squeezing it.
    const bool narrow = help::ContentsFold(ImGui::GetContentRegionAvail().x, s);
    // Widening the window forgets the fold, so narrowing it again starts with the page.
    if (!narrow)
        help.contentsUnfolded = false;
    const bool contentsShown = !narrow || help.contentsUnfolded;
    // ImGui takes the identity from the part after ###, so it stays the same button while its
    // label changes.
    if (narrow && ImGui::Button(help.contentsUnfolded ? "Back to the page###contents" : "Contents###contents"))
        help.contentsUnfolded = !help.contentsUnfolded;
    std::string open; // a page chosen here, opened once the list is drawn
    if (contentsShown)
        DrawContents(*this, narrow, shown, open);
    if (!narrow)
        ImGui::SameLine();
    help::DrawResult drawn;
    if (!narrow || !help.contentsUnfolded)
        drawn = DrawPage(*this, shown, style);

    // Folding the contents away lets the chosen page take their place in a narrow window.
    if (!open.empty()) {
        help.contentsUnfolded = false;
        ShowHelp(open);
    }
    // Followed after drawing, since ShowHelp alters the history and the pending heading, which the
    // next frame hands to DrawMarkdown.
    if (drawn.Followed())
        FollowHelpLink(drawn.followed);
}

} // namespace qv
