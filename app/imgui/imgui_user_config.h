// Our build options for Dear ImGui, included by every ImGui file.
#pragma once

// Old names that 1.92 still accepts are kept out, so nothing of ours leans on them.
#define IMGUI_DISABLE_OBSOLETE_FUNCTIONS

