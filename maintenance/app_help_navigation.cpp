// Which help page shows: pages opened by name (optionally at a heading),
// the history behind the arrows, F1's page for the window in use, and links.
#include "app/app.h"

#include "core/text.h"
#include "imgui_internal.h"
#include "platform/shell.h"

namespace qv {

// Fills help.pages on the first call and returns that same vector afterwards, so the page indices
// kept in the history stay meaningful.
const std::vector<help::Page>& App::LoadHelpPages()
{
    if (help.pages.empty())
        help.pages = help::LoadBuiltinPages();
    return help.pages;
}

void App::ShowHelp(const std::string& target)
{
    const std::vector<help::Page>& pages = LoadHelpPages();
    size_t hash = target.find('#');
    // Without a '#' the search gives npos and the whole target is the id; "billing#refunds" gives
    // the id "billing" and, further down, the heading "refunds".
    std::string id = target.substr(0, hash);
    int32_t page = 0; // an unknown or empty id: the first page
    for (size_t i = 0; i < pages.size(); i++)
        if (EqualsNoCase(pages[i].id, id)) {
            page = static_cast<int32_t>(i);
            break;
        }
    bool valid = help.position >= 0 && help.position < static_cast<int32_t>(help.history.size());
    // The page already on show is just focused, keeping its scroll position and the history; a
    // target with a heading goes on, so that its heading is recorded.
    if (valid && help.history[size_t(help.position)] == page && help.open && hash == std::string::npos) {
        help.focus = true;
        return;
    }
    // Pages ahead of the current one are dropped, as in a browser: history 0, 3, 5 at position 1,
    // then page 7, becomes 0, 3, 7 at position 2.
    if (valid)
        help.history.resize(size_t(help.position) + 1);
    else
        help.history.clear();
    help.history.push_back(page);
    help.position = static_cast<int32_t>(help.history.size()) - 1;
    help.pendingAnchor = hash == std::string::npos ? "" : target.substr(hash + 1);
    help.focus = help.scroll = help.open = true;
}

void App::StepHelp(int step)
{
    int32_t to = help.position + step;
    if (to < 0 || to >= static_cast<int32_t>(help.history.size()))
        return;
    help.position = to;
    help.scroll = true;
    // A heading left over from an earlier link must not move the page stepped to.
    help.pendingAnchor.clear();
}

void App::ShowContextHelp()
{
    std::string key = "signin";
    if (signInScreen == SignInScreen::SignedIn) {
        ImGuiContext* g = ImGui::GetCurrentContext();
        key = help::WindowKey(g ? g->NavWindow : nullptr);
    }
    const std::vector<help::Page>& pages = LoadHelpPages();
    int page = help::PageForWindow(pages, key);
    ShowHelp(page < 0 ? "getting-started" : pages[size_t(page)].id);
}

void App::FollowHelpLink(const std::string& link)
{
    // Anything without one of these prefixes is taken as a page id, so an unknown one lands on the
    // first page.
    if (link.starts_with("http://") || link.starts_with("https://")) {
        platform::OpenWithShell(link);
    } else if (link.starts_with("cmd:")) {
        cmd::Result result = commands.RunLine(link.substr(4));
        if (!result.ok)
            SetStatus(result.text);
    } else {
        ShowHelp(link);
    }
}

} // namespace qv
