// The main window's rules that need no application object: the toolbar's
// buttons and sizes, the program-wide shortcuts, the text sizes of the View
// menu, and what the status bar says about saving and the connection.
#pragma once
#include <span>
#include <string>

#include "imgui.h"

namespace qv {

// ---- Toolbar ----
enum class ToolbarAction { Command, Menu, Quit, Divider };
struct ToolbarItem {
    ToolbarAction action = ToolbarAction::Divider;
    const char* id = "";
    const char* icon = "";
    const char* label = "";
    const char* tooltip = "";
    const char* pastTooltip = nullptr; // in a past report set, when it says more
    bool currentSetOnly = false;       // dimmed and inert in a past report set
    const char* target = "";           // the command, or the menu's popup name
};
// Left to right, the divider in its place.
std::span<const ToolbarItem> ToolbarItems();

// 32 + the font size + 10 (times the scale) + the window's vertical padding.
float ToolbarHeight(float scale, float fontSize, float windowPaddingY);
// A button for a label of that size: at least 32 wide, plus 12; 32 for the
// icon, the label and 10 high.
ImVec2 ToolbarButtonSize(ImVec2 label, float scale);
inline constexpr float kToolbarDividerWidth = 8; // at 96 DPI

// ---- Shortcuts ----
enum class ShortcutAction { Command, ToggleAdvanced, ContextHelp };
struct Shortcut {
    ImGuiKeyChord keys = 0;
    ShortcutAction action = ShortcutAction::Command;
    const char* command = "";
};
std::span<const Shortcut> Shortcuts();
// The status message of Ctrl+D for the new state.
const char* AdvancedMenusMessage(bool shown);

// ---- View menu ----
std::span<const float> TextSizes();
std::string TextSizeLabel(float size); // "90%" ...
bool TextSizeChosen(float uiScale, float size);

// ---- Status bar ----
// A status message shows for this long after it was set, or while it is
// kept (until the teacher's next action).
inline constexpr double kStatusSeconds = 4.0;
bool StatusFresh(const std::string& text, double setAt, double now, bool kept = false);

struct SaveState {
    bool signedIn = false;
    bool offline = false;
    bool pending = false;    // changes are waiting in the list kept on this computer
    bool saving = false;
    bool saveFailed = false; // the last save left an error
    bool unsaved = false;    // a section of the open class differs from its saved copy
    bool keptUnreadable = false; // changes kept on this computer couldn't be read at sign-in
    bool unkept = false;     // changes the server hasn't taken couldn't be written to this computer
};
const char* SaveText(const SaveState& state);
// The save words while changes are kept nowhere, and what their tooltip says.
inline constexpr const char* kUnkeptWords = "Not saved, and couldn't be kept on this computer";
inline constexpr const char* kUnkeptTooltip =
    "The school server hasn't taken these changes, and they couldn't be written to this computer either: its disk "
    "may be full, or the program's folder read-only. They're tried again every few seconds; keep the program open "
    "until this goes.";

struct ConnectionState {
    bool signedIn = false;
    bool offline = false;
    bool signingIn = false;
    bool pastSet = false;
    bool invisible = false;
    std::string host;  // the server that last answered
    std::string login;
};
struct ConnectionText {
    std::string text;
    std::string tooltip;
    bool connectOnClick = false; // a click goes back online
};
ConnectionText Connection(const ConnectionState& state);

// The fraction of finished sections of the class; 0 when it has none.
float FinishedFraction(int finished, int total);

// The status bar's height: a frame height and 6 (times the scale).
float StatusBarHeight(float frameHeight, float scale);
// The class's progress bar takes what the texts leave, and never less than 80.
float ProgressBarWidth(float available, float scale, float saveTextWidth, float connectionWidth, float scriptsWidth);

} // namespace qv
