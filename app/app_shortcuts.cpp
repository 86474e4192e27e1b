// The program-wide keyboard shortcuts of the main window. Each fires
// whichever window has the keyboard, unless a focused window or an active
// item has claimed the same keys.
#include "app/app.h"

#include "app/main_window_rules.h"
#include "imgui.h"

namespace qv {

void App::HandleShortcuts()
{
    for (const Shortcut& shortcut : Shortcuts()) {
        if (!ImGui::Shortcut(shortcut.keys, ImGuiInputFlags_RouteGlobal))
            continue;
        switch (shortcut.action) {
        case ShortcutAction::ToggleAdvanced:
            advancedMenus = !advancedMenus;
            SetStatus(AdvancedMenusMessage(advancedMenus));
            break;
        case ShortcutAction::ContextHelp:
            ShowContextHelp();
            break;
        case ShortcutAction::Command:
            RunCommand(shortcut.command, {});
            break;
        }
    }
}

} // namespace qv
