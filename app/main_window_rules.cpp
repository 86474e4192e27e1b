/*
 * Supplies the fixed tables and small calculations that decide what the main window shows, with no
 * drawing and no state of its own. The tables are handed out as read-only spans over constant
 * arrays, so they stay valid for the life of the program. The other functions depend only on their
 * arguments: sizes come from the scale and font, while the status bar's words come from a record
 * of flags. In those word choices the tests run from the most pressing state to the least and the
 * first match wins, so their order matters.
 */
#include "app/main_window_rules.h"

#include "school/unreadable_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qv {

namespace {

// Filled by position, in the field order of ToolbarItem. A null pastTooltip means the ordinary
// tooltip has nothing to add in a past report set; Admin alone has its own. The divider leaves
// every field after the action at its default.
constexpr ToolbarItem kToolbar[] = {
    {ToolbarAction::Command, "manager", "management", "Manager",
        "Every pupil's progress, section by section. Click a cell to go there.", nullptr, true, "window.manager"},
    {ToolbarAction::Command, "group", "group", "GroupWriter", "Write one section for several pupils at once.", nullptr,
        true, "window.groupwriter"},
    {ToolbarAction::Command, "save", "save", "Save", "Save changes (Ctrl+S).", nullptr, true, "file.save"},
    {ToolbarAction::Menu, "print", "print", "Print", "Preview, print and booklets.", nullptr, false, "PrintMenu"},
    {ToolbarAction::Command, "spell", "spellcheck", "Spellchecker",
        "Check spelling: this section, this pupil or everyone listed.", nullptr, true, "spelling.check"},
    {ToolbarAction::Divider},
    {ToolbarAction::Menu, "backups", "backup", "Backups", "Backups, PDFs and exports.", nullptr, false, "BackupsMenu"},
    {ToolbarAction::Menu, "admin", "admin", "Admin", "School, classes, teachers and layouts.",
        "Admin is for the current report set: choose it to use Admin.", true, "AdminMenu"},
    {ToolbarAction::Menu, "view", "view", "View", "Appearance, zoom and panels.", nullptr, false, "ViewMenu"},
    {ToolbarAction::Menu, "help", "help", "Help", "Help, support and About.", nullptr, false, "HelpMenu"},
    {ToolbarAction::Quit, "quit", "quit", "Quit", "Save and close.", nullptr, false, ""},
};

// Command rows carry the id of the command to run; the two other actions need none. Redo has two
// rows because a row holds a single chord.
constexpr Shortcut kShortcuts[] = {
    {ImGuiMod_Ctrl | ImGuiKey_D, ShortcutAction::ToggleAdvanced, ""},
    {ImGuiKey_F1, ShortcutAction::ContextHelp, ""},
    {ImGuiMod_Ctrl | ImGuiKey_Z, ShortcutAction::Command, "edit.undo"},
    {ImGuiMod_Ctrl | ImGuiKey_Y, ShortcutAction::Command, "edit.redo"},
    {ImGuiMod_Ctrl | ImGuiMod_Shift | ImGuiKey_Z, ShortcutAction::Command, "edit.redo"},
    {ImGuiMod_Ctrl | ImGuiKey_PageDown, ShortcutAction::Command, "pupil.next"},
    {ImGuiMod_Ctrl | ImGuiKey_PageUp, ShortcutAction::Command, "pupil.previous"},
    {ImGuiMod_Ctrl | ImGuiKey_S, ShortcutAction::Command, "file.save"},
    {ImGuiMod_Ctrl | ImGuiKey_P, ShortcutAction::Command, "print.pupil"},
    {ImGuiMod_Ctrl | ImGuiKey_Equal, ShortcutAction::Command, "view.zoom_in"},
    {ImGuiMod_Ctrl | ImGuiKey_Minus, ShortcutAction::Command, "view.zoom_out"},
    {ImGuiMod_Ctrl | ImGuiKey_0, ShortcutAction::Command, "view.actual_size"},
    {ImGuiMod_Ctrl | ImGuiMod_Shift | ImGuiKey_P, ShortcutAction::Command, "window.palette"},
};

// Neighbours differ by at least 0.1, far more than the 0.01 tolerance in TextSizeChosen, so one
// scale can't match two sizes.
constexpr float kTextSizes[] = {0.9f, 1.0f, 1.1f, 1.25f, 1.5f};

} // namespace

std::span<const ToolbarItem> ToolbarItems() { return kToolbar; }

float ToolbarHeight(float scale, float fontSize, float windowPaddingY)
{
    // Only the fixed parts are multiplied by the scale; the font size and padding are added as
    // given. At scale 1, with font 16 and padding 8, this is 32 + 16 + 10 + 8 = 66.
    return 32 * scale + fontSize + 10 * scale + windowPaddingY;
}

ImVec2 ToolbarButtonSize(ImVec2 label, float scale)
{
    // At scale 1 a label 20 wide is raised to 32 and gives a button 44 wide; a label 70 wide gives
    // 82.
    return ImVec2(std::max(label.x, 32 * scale) + 12 * scale, 32 * scale + label.y + 10 * scale);
}

std::span<const Shortcut> Shortcuts() { return kShortcuts; }

const char* AdvancedMenusMessage(bool shown)
{
    return shown ? "Advanced menu items shown (Ctrl+D hides them)." : "Advanced menu items hidden.";
}

std::span<const float> TextSizes() { return kTextSizes; }

std::string TextSizeLabel(float size)
{
    char text[16];
    // Rounded, not cut off, so a product a hair under a whole number doesn't lose a percent.
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(std::lround(size * 100)));
    return text;
}

bool TextSizeChosen(float uiScale, float size) { return std::fabs(uiScale - size) < 0.01f; }

bool StatusFresh(const std::string& text, double setAt, double now, bool kept)
{
    // An empty text never shows, even when kept. The limit is exclusive: a message set at 10.0 is
    // gone at 14.0.
    return !text.empty() && (kept || now - setAt < kStatusSeconds);
}

const char* SaveText(const SaveState& s)
{
    // Tested first, so the flags below matter only when signed in.
    if (!s.signedIn)
        return "Not saved (demonstration)";
    // Above every other word: closing now would lose them.
    if (s.unkept)
        return kUnkeptWords;
    // Changes kept here that couldn't be read are never passed over as
    // nothing waiting.
    if (s.offline)
        return s.pending || s.unsaved ? "Changes kept on this computer"
             : s.keptUnreadable       ? kUnreadablePendingWords
                                      : "No changes waiting";
    // Everything from here on is online. Saving comes before the failure so that a retry shows as
    // one.
    if (s.saving)
        return "Saving...";
    // A failed save can leave sections unsaved too, and the plainer words below would hide the
    // failure.
    if (s.saveFailed)
        return "Not saved - will retry";
    if (s.unsaved)
        return "Changes waiting to save";
    return s.keptUnreadable ? kUnreadablePendingWords : "All saved";
}

ConnectionText Connection(const ConnectionState& s)
{
    if (!s.signedIn)
        return {"Demonstration",
            "Not connected: this is the built-in demonstration school. Sign out to sign in to your school.", false};
    // No click is offered while an attempt is already under way.
    if (s.offline && s.signingIn)
        return {"Connecting...", "Connecting...", false};
    if (s.offline)
        return {"Offline - click to connect",
            "Working offline from the copy on this computer. Changes are kept here, encrypted. Click to connect to the "
            "school server and send them.",
            true};
    // The past set changes only the short text, not this tooltip.
    std::string tooltip = "Signed in to " + s.host + " as " + s.login + (s.invisible ? " (invisibly)" : "") + ".";
    return {s.pastSet ? "Online (read-only)" : "Online", tooltip, false};
}

float FinishedFraction(int finished, int total)
{
    // The casts avoid integer division, which would turn 3 of 12 into 0 instead of 0.25.
    return total > 0 ? static_cast<float>(finished) / static_cast<float>(total) : 0.0f;
}

float StatusBarHeight(float frameHeight, float scale) { return frameHeight + 6 * scale; }

float ProgressBarWidth(float available, float scale, float saveTextWidth, float connectionWidth, float scriptsWidth)
{
    // At scale 1, 1000 available with texts of 120, 100 and 0 leaves 748; with 250 available the
    // sum is -2 and the minimum of 80 applies.
    float width = available - 16 * scale - saveTextWidth - connectionWidth - 16 * scale - scriptsWidth;
    return std::max(width, 80 * scale);
}

} // namespace qv
