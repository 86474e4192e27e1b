// Random text as the dock layout in layout.ini: whatever is read must write
// out as text that reads back to the same layout, and lay out without fault.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/dock_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    qv::dock::Tree first = qv::dock::Tree::FromText(text);
    std::string written = first.ToText();
    qv::dock::Tree second = qv::dock::Tree::FromText(written);
    if (second.ToText() != written)
        std::abort();

    for (ImGuiID root : second.Roots()) {
        second.Layout(root, ImVec2(0, 0), ImVec2(800, 600), 2, 32, [](ImGuiID w) { return (w & 1) != 0; });
        (void)second.FindDropTarget(root, ImVec2(400, 300), 30);
    }
    return 0;
}
