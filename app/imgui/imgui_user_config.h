// Our build options for Dear ImGui, included by every ImGui file.
#pragma once

// Old names that 1.92 still accepts are kept out, so nothing of ours leans on them.
#define IMGUI_DISABLE_OBSOLETE_FUNCTIONS

// Typed characters beyond the Basic Multilingual Plane (emoji, rarer
// scripts) reach the program whole instead of as U+FFFD.
#define IMGUI_USE_WCHAR32

