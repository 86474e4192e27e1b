#include "core/dock.h"
#include "imgui_internal.h"
#include "maintenance/help_pages.h"

namespace qv::help {

std::string WindowKey(ImGuiWindow* window)
{
    if (!window)
        return {};
    // A child belongs to its window's page; a panel in the dock space keeps its own.
    while ((window->Flags & ImGuiWindowFlags_ChildWindow) && window->ParentWindow && !dock::WindowDockID(window->ID))
        window = window->ParentWindow;
    return KeyOfName(window->Name);
}

} // namespace qv::help
