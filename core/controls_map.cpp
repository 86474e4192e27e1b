// The controls map, fed by ImGui's test-engine item hooks.
#include "core/controls_map.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "core/dock.h"
#include "core/text.h"
#include "imgui_internal.h"
#include "imgui_item_hooks.h"

namespace qv::tutorial {

namespace {

// Gathers the items ImGui lays out during a frame and turns them into a list of named, placed
// controls that can be looked up by name. OnItemAdd opens a pending entry, OnItemInfo gives it a
// label and judges whether it is cut, RecordArea adds entries with no id, and CommitControls
// builds the list that the look-ups read. All of it shares the one MapState behind Map(), without
// a lock. NameNextControl and NoteNextCombo must come before the item they describe, and
// CommitControls after the frame's layout: a second call with nothing pending would leave the list
// empty.
struct ComboNote {
    std::string label; // clean
    std::string preview;
    int flags = 0;
    bool set = false;
};

// Three lifetimes live here: pending, index and earlyLabels last until the next commit, controls,
// unnamedCut and pastEdgeBefore are replaced by each commit, and cutSeen grows until
// StopControlsMap. The index holds positions in pending, not pointers, because the vector may move
// its entries as it grows.
struct MapState {
    bool on = false;
    std::string nextName;
    ComboNote nextCombo;
    std::set<std::string> cutSeen;
    std::set<std::string> pastEdgeBefore; // the last frame's controls past an edge
    std::vector<std::string> unnamedCut;  // the last frame's, wholly past an edge
    std::vector<PendingControl> pending;
    std::unordered_map<ImGuiID, size_t> index;
    std::unordered_map<ImGuiID, std::string> earlyLabels;
    std::vector<Control> controls;
};

MapState& Map()
{
    static MapState state;
    return state;
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

constexpr const char* kPastEdge = "a control past the window's edge";

// How far an item of the window reaches past the right edge of what shows
// it; 0 when it doesn't, or when that says nothing: the window (or one it
// lies in) scrolls sideways, or it is still finding its size.
float Overshoot(ImGuiWindow* window, const ImRect& item)
{
    if (!window || window->DC.NavLayerCurrent != ImGuiNavLayer_Main)
        return 0; // title bars and menu bars
    // Climbs from child window to parent up to the first window that isn't a child, since one
    // scrolling or still unsized ancestor is enough to make the measure meaningless.
    for (ImGuiWindow* w = window; w; w = (w->Flags & ImGuiWindowFlags_ChildWindow) ? w->ParentWindow : nullptr) {
        if (w->ScrollbarX || w->Hidden || w->HiddenFramesCannotSkipItems > 0 || w->HiddenFramesCanSkipItems > 0
            || w->Appearing || w->AutoFitFramesX > 0)
            return 0;
    }
    return std::max(0.0f, item.Max.x - window->ClipRect.Max.x);
}

// How far ImGui widens a selectable row past its right end: what is left of
// the item spacing after half of it went to the left.
float RowPad(ImGuiContext* ctx)
{
    // The halves differ when the spacing is odd: 5 puts 2 on the left and leaves 3 for the right,
    // while 8 gives 4 and 4.
    const float spacing = ctx->Style.ItemSpacing.x;
    return spacing - std::trunc(spacing * 0.5f);
}

// One line of words with no frame: a selectable row, which ImGui widens by
// half the item spacing on each side, or one it doesn't widen.
bool IsRow(ImGuiContext* ctx, const PendingControl& p, int flags, float& pad)
{
    if (flags & (ImGuiItemStatusFlags_Checkable | ImGuiItemStatusFlags_Inputable | ImGuiItemStatusFlags_Openable))
        return false;
    const ImGuiStyle& style = ctx->Style;
    const float h = p.maxY - p.minY;
    // Height tells the two kinds apart, within half a pixel: with a font of 13 and a vertical
    // spacing of 4, a row 17 high is a widened one and a row 13 high is plain, with no pad.
    if (std::abs(h - (ctx->FontSize + style.ItemSpacing.y)) <= 0.5f) {
        pad = std::trunc(style.ItemSpacing.x * 0.5f);
        return true;
    }
    pad = 0;
    return std::abs(h - ctx->FontSize) <= 0.5f;
}

void OnItemAdd(ImGuiContext* ctx, ImGuiID id, const ImRect& bb, const ImGuiLastItemData* item)
{
    // Returning early, here or for a tooltip, leaves a waiting name or combo note in place, so it
    // goes to the next item that is recorded.
    MapState& m = Map();
    if (!m.on || id == 0)
        return;
    ImGuiWindow* window = ctx->CurrentWindow;
    ShownName shown = WindowShownName(window);
    if (shown.tooltip)
        return; // nothing in a tooltip is ever a control
    PendingControl p;
    p.id = id;
    p.minX = bb.Min.x, p.minY = bb.Min.y, p.maxX = bb.Max.x, p.maxY = bb.Max.y;
    p.window = std::move(shown.name);
    p.inPopup = shown.inPopup;
    if (window && window->ID != id) {
        // The edge is measured on the item's own rectangle when ImGui hands one over, while the
        // entry's position stays bb.
        const ImRect& drawn = item ? item->Rect : bb;
        p.overshoot = Overshoot(window, drawn);
        p.clipRight = window->ClipRect.Max.x;
        // With the clip edge at 200, an item from 205 to 260 is wholly outside. One from 150 to
        // 206 is not, but its overshoot of 6 beats a row pad of 4 plus the half pixel, so it is
        // marked as cut for now.
        p.outside = p.overshoot > 0 && drawn.Min.x >= p.clipRight;
        // Until its kind is known: a row reaches past its words by what
        // ImGui adds to its right, which may lie under the window's padding.
        p.edgeCut = p.outside || p.overshoot > RowPad(ctx) + 0.5f;
    }
    if (m.nextCombo.set) {
        ComboNote& combo = m.nextCombo;
        // Used up by this item even if the choice isn't measured, or the note would pass to an
        // unrelated item later.
        combo.set = false;
        // The choice is drawn from the left padding to the arrow's square.
        if (!(combo.flags & (ImGuiComboFlags_NoPreview | ImGuiComboFlags_WidthFitPreview)) && !combo.preview.empty()) {
            const float arrow = (combo.flags & ImGuiComboFlags_NoArrowButton) ? 0 : ImGui::GetFrameHeight();
            // A box 200 wide with an arrow of 20 and a padding of 4 leaves 176, so a choice wider
            // than 176.5 counts as cut.
            const float room = (bb.Max.x - bb.Min.x) - arrow - ctx->Style.FramePadding.x;
            p.labelCut = ImGui::CalcTextSize(combo.preview.c_str(), nullptr, true).x > room + 0.5f;
        }
        // A name given through NameNextControl wins over the combo's own label.
        if (m.nextName.empty())
            m.nextName = std::move(combo.label);
    }
    // The order sets who names the item: the caller, then a label reported before the item was
    // added, then the id ImGui gives a window's close button. Swapping with the empty label also
    // clears nextName, so a name serves one item only.
    if (!m.nextName.empty()) {
        p.label.swap(m.nextName);
    } else if (auto early = m.earlyLabels.find(id); early != m.earlyLabels.end()) {
        p.label = early->second;
    } else if (window && id == ImHashStr("#CLOSE", 0, window->ID)) {
        p.label = "close";
    }
    // If an id comes twice in a frame, the index moves to the newer entry and later reports go
    // there; the older entry stays pending with what it has.
    m.index[id] = m.pending.size();
    m.pending.push_back(std::move(p));
}

// A button (framed, one line high, nothing to tick, type or open) whose
// label as drawn is wider than the room inside its frame; or a row whose
// words are wider than the row, past which ImGui cuts them.
bool LabelCut(ImGuiContext* ctx, const PendingControl& p, const char* label, int flags)
{
    if (!ctx || !label || (flags & (ImGuiItemStatusFlags_Checkable | ImGuiItemStatusFlags_Inputable |
                                       ImGuiItemStatusFlags_Openable)))
        return false;
    const ImGuiStyle& style = ctx->Style;
    const float text = ImGui::CalcTextSize(label, nullptr, true).x;
    const float frame = ctx->FontSize + 2 * style.FramePadding.y;
    // A font of 13 with a vertical padding of 3 makes a frame 19 high. At a width of 60 and a side
    // padding of 4 the words have 52, and are cut when wider than 52.5.
    if (std::abs((p.maxY - p.minY) - frame) <= 0.5f)
        return text > (p.maxX - p.minX) - 2 * style.FramePadding.x + 0.5f;
    float pad = 0;
    // IsRow has to run first, because it sets the pad that the comparison then takes off the row's
    // width.
    return IsRow(ctx, p, flags, pad) && text > (p.maxX - p.minX) - pad + 0.5f;
}

void OnItemInfo(ImGuiContext* ctx, ImGuiID id, const char* label, int flags)
{
    MapState& m = Map();
    if (!m.on)
        return;
    auto found = m.index.find(id);
    // ImGui can report a label before the item is added; it is kept by id until OnItemAdd asks for
    // it.
    if (found == m.index.end()) {
        if (label)
            m.earlyLabels[id] = CleanLabel(label);
        return;
    }
    PendingControl& p = m.pending[found->second];
    // Keeps a cut already found in OnItemAdd, where a combo box's choice is measured.
    p.labelCut = p.labelCut || LabelCut(ctx, p, label, flags);
    if (ctx && p.overshoot > 0) {
        if ((flags & ImGuiItemStatusFlags_Checkable) && !p.inPopup) {
            // Replaces the guess made in OnItemAdd, which allowed for a row's padding that these
            // items don't have.
            p.edgeCut = p.overshoot > 0.5f; // a check box or radio button ends with its words
        } else if (label) {
            // Its words, from where a row or a button starts them, run past the edge.
            const float words = ImGui::CalcTextSize(label, nullptr, true).x;
            // Finds words that are cut although the overshoot stayed within the row pad. A row
            // starting at 100 with a spacing of 8 has its words at 104; if they are 60 wide they
            // end at 164, past an edge at 160.
            const float start = p.minX + std::trunc(ctx->Style.ItemSpacing.x * 0.5f);
            p.edgeCut = p.edgeCut || (words > 0 && start + words > p.clipRight + 0.5f);
        }
    }
    // Stands after the cut checks so that items named beforehand are measured too.
    if (!p.label.empty())
        return; // the first label wins
    // A child window is laid out as an item under its own window id, so its label has to be taken
    // from the window's name.
    if (ImGuiWindow* w = ImGui::FindWindowByID(id); w && ctx) {
        if (w->Flags & ImGuiWindowFlags_ChildWindow) {
            std::string name = w->Name;
            size_t slash = name.rfind('/');
            if (slash != std::string::npos)
                name = name.substr(slash + 1);
            // ImGui ends a child's name with an underscore and eight hex digits:
            // "Main/list_1A2B3C4D" loses its parent above and becomes "list" here. The size test
            // keeps the subtraction from wrapping below zero.
            if (name.size() >= 9 && name[name.size() - 9] == '_')
                name.resize(name.size() - 9);
            p.label = CleanLabel(name.c_str());
            if (p.label.empty())
                p.label = "area";
        } else {
            p.label = "window";
        }
        return;
    }
    // A null label leaves this empty, so a later report for the same id can still name the entry.
    p.label = CleanLabel(label);
}

} // namespace

void StartControlsMap()
{
    // The hooks are global, but ImGui calls them only for a context whose flag is set, so a
    // context should be current when the map is started.
    imgui_hooks::itemAdd = OnItemAdd;
    imgui_hooks::itemInfo = OnItemInfo;
    Map().on = true;
    if (ImGui::GetCurrentContext())
        ImGui::GetCurrentContext()->TestEngineHookItems = true;
}

void StopControlsMap()
{
    // The hooks stay installed and return at once while on is false. Waiting names are dropped
    // too, or they would land on the first item after a restart.
    MapState& m = Map();
    m.on = false;
    m.nextName.clear();
    m.nextCombo = {};
    m.cutSeen.clear();
    m.pastEdgeBefore.clear();
    m.unnamedCut.clear();
    m.pending.clear();
    m.index.clear();
    m.earlyLabels.clear();
    m.controls.clear();
    if (ImGui::GetCurrentContext())
        ImGui::GetCurrentContext()->TestEngineHookItems = false;
}

bool ControlsMapOn() { return Map().on; }

void NameNextControl(std::string_view name)
{
    // An empty name leaves an earlier waiting one alone; a second name before the item replaces
    // the first.
    if (Map().on && !name.empty())
        Map().nextName = std::string(name);
}

void NoteNextCombo(const char* label, const char* preview, int flags)
{
    MapState& m = Map();
    if (!m.on)
        return;
    // The strings are copied because they are read only when the item is added. A null preview
    // becomes empty, which OnItemAdd doesn't measure.
    m.nextCombo = label ? ComboNote{CleanLabel(label), preview ? preview : "", flags, true} : ComboNote{};
}

void RecordArea(std::string_view name, ImVec2 min, ImVec2 max)
{
    MapState& m = Map();
    if (!m.on)
        return;
    PendingControl p;
    size_t slash = name.find('/');
    // Splits at the first slash, so "Grid/cell/3" is "cell/3" in "Grid". Without a slash, the area
    // belongs to the window being laid out.
    if (slash != std::string_view::npos) {
        p.window = std::string(name.substr(0, slash));
        p.label = std::string(name.substr(slash + 1));
    } else {
        p.window = WindowShownName(ImGui::GetCurrentContext() ? ImGui::GetCurrentWindowRead() : nullptr).name;
        p.label = std::string(name);
    }
    p.minX = min.x, p.minY = min.y, p.maxX = max.x, p.maxY = max.y;
    m.pending.push_back(std::move(p));
}

void CommitControls()
{
    MapState& m = Map();
    if (!m.on)
        return;
    m.controls.clear();
    m.unnamedCut.clear();
    std::map<std::string, int> seen;
    std::set<std::string> pastEdge;
    for (PendingControl& p : m.pending) {
        const bool unnamed = p.label.empty();
        // An unnamed item matters only when it lies wholly past the edge; others are dropped
        // before they can take a number.
        if (unnamed && !(p.outside && p.edgeCut))
            continue;
        std::string name = p.window + "/" + (unnamed ? kPastEdge : p.label);
        // Numbers repeats in layout order: "Main/Save", then "Main/Save#2". If the first one
        // disappears, the second takes over the plain name in that frame.
        int n = ++seen[name];
        if (n >= 2) {
            name += '#'; // piece by piece: GCC 12 at -O3 takes "#" + n for an overlapping copy
            name += std::to_string(n);
        }
        if (p.edgeCut) {
            // Noted in every frame it is past the edge, whether or not it counts as cut yet, so
            // that the next commit can see two in a row.
            pastEdge.insert(name);
            p.labelCut = p.labelCut || m.pastEdgeBefore.count(name) > 0;
        }
        if (p.labelCut)
            m.cutSeen.insert(name);
        if (unnamed) {
            if (p.labelCut)
                m.unnamedCut.push_back(std::move(name));
            continue; // nothing a tutorial could point at
        }
        // Moves the name away, so the sets above must have taken their copies by now.
        m.controls.push_back(Control{std::move(name), p.id, p.minX, p.minY, p.maxX, p.maxY, p.inPopup, p.labelCut});
    }
    // This frame's names become the ones to compare with; a control that was inside the edge for
    // one frame starts its count again.
    m.pastEdgeBefore.swap(pastEdge);
    m.pending.clear();
    m.index.clear();
    m.earlyLabels.clear();
}

// The reference stays good, but the next CommitControls or StopControlsMap changes what it holds.
const std::vector<Control>& Controls() { return Map().controls; }

std::optional<Control> FindControl(std::string_view name)
{
    // Answered from ImGui's live windows, not from the recorded list, so it works while the map is
    // off as well.
    if (StartsWith(name, "window:")) {
        ImGuiContext* g = ImGui::GetCurrentContext();
        if (!g)
            return std::nullopt;
        std::string wanted = ToLower(std::string(name.substr(7)));
        for (ImGuiWindow* w : g->Windows) {
            if (!w->WasActive || w->Hidden)
                continue;
            // Child windows are parts of another window, except docked ones, which stand under
            // their own name.
            if ((w->Flags & ImGuiWindowFlags_ChildWindow) && dock::WindowDockID(w->ID) == 0)
                continue;
            ShownName shown = WindowShownName(w);
            if (shown.tooltip || ToLower(shown.name) != wanted)
                continue;
            return Control{std::string(name), w->ID, w->Pos.x, w->Pos.y, w->Pos.x + w->Size.x, w->Pos.y + w->Size.y,
                false};
        }
        return std::nullopt;
    }
    // Tries the exact name, then the name in any case, then a bare ending, so a looser match can't
    // hide a closer one.
    const std::vector<Control>& list = Map().controls;
    for (const Control& c : list)
        if (c.name == name)
            return c;
    std::string lower = ToLower(std::string(name));
    for (const Control& c : list)
        if (ToLower(c.name) == lower)
            return c;
    const Control* only = nullptr;
    // The slash makes the ending a whole label: "save" finds "Main/Save" but not "Main/Autosave".
    std::string ending = "/" + lower;
    for (const Control& c : list) {
        std::string n = ToLower(c.name);
        if (n.size() > lower.size() && n.size() >= ending.size()
            && n.compare(n.size() - ending.size(), ending.size(), ending) == 0) {
            // Two controls with the same ending make the name ambiguous, and no answer is given
            // instead of a guess.
            if (only)
                return std::nullopt;
            only = &c;
        }
    }
    if (only)
        return *only;
    return std::nullopt;
}

std::string ControlsText()
{
    std::string out;
    for (const Control& c : Map().controls) {
        out += c.name;
        out += '\t';
        // The casts drop fractions, and the size is taken before rounding: 10.7 to 60.2 prints as
        // 10 with a width of 49.
        out += std::to_string(static_cast<long long>(c.minX)) + "," + std::to_string(static_cast<long long>(c.minY))
            + " " + std::to_string(static_cast<long long>(c.maxX - c.minX)) + "x"
            + std::to_string(static_cast<long long>(c.maxY - c.minY)) + "\n";
    }
    return out;
}

std::vector<std::string> CutLabels()
{
    std::vector<std::string> cut;
    for (const Control& c : Map().controls)
        if (c.labelCut)
            cut.push_back(c.name);
    cut.insert(cut.end(), Map().unnamedCut.begin(), Map().unnamedCut.end());
    return cut;
}

std::vector<std::string> CutLabelsSeen()
{
    const std::set<std::string>& seen = Map().cutSeen;
    return {seen.begin(), seen.end()};
}

std::string CleanLabel(const char* label)
{
    if (!label)
        return "";
    std::string_view text = label;
    // Looked for first, since "###" also contains "##": "Pictures###adm" gives "adm", "Save##2"
    // gives "Save", and "##search", with nothing before the marks, gives "search".
    size_t at = text.find("###");
    if (text.size() >= 3 && at != std::string_view::npos)
        return Trim(text.substr(at + 3));
    at = text.find("##");
    if (text.size() >= 2 && at != std::string_view::npos) {
        std::string before = Trim(text.substr(0, at));
        if (!before.empty())
            return before;
        std::string_view after = text.substr(at + 2);
        while (!after.empty() && after[0] == '#')
            after.remove_prefix(1);
        return Trim(after);
    }
    return Trim(text);
}

ShownName WindowShownName(ImGuiWindow* window)
{
    ShownName out;
    if (!window)
        return out;
    // Climbs out of plain child windows, so a control in a scrolling area is listed under the
    // window around it. Docked windows, popups and child menus end the climb.
    while (window->ParentWindow && (window->Flags & ImGuiWindowFlags_ChildWindow)
        && dock::WindowDockID(window->ID) == 0
        && !(window->Flags & (ImGuiWindowFlags_Popup | ImGuiWindowFlags_ChildMenu)))
        window = window->ParentWindow;
    std::string_view name = window->Name;
    if (StartsWith(name, "##Tooltip")) {
        out.tooltip = true;
        return out;
    }
    // Must come before the popup test, because a combo's list is a popup too and would be called
    // "menu".
    if (StartsWith(name, "##Combo")) {
        out.inPopup = true;
        out.name = "list";
        return out;
    }
    // A modal popup is left out here and keeps its own name, like an ordinary window.
    if ((window->Flags & (ImGuiWindowFlags_Popup | ImGuiWindowFlags_ChildMenu)) && !(window->Flags & ImGuiWindowFlags_Modal)) {
        out.inPopup = true;
        out.name = "menu";
        return out;
    }
    out.name = ShownNameOf(name);
    return out;
}

std::string ShownNameOf(std::string_view name)
{
    size_t at = name.find("###");
    if (name.size() > 2 && at != std::string_view::npos)
        return std::string(name.substr(at + 3));
    at = name.find("##");
    // "Log##2" is shown as "Log", while "##tools" has nothing in front and is shown as "tools".
    if (name.size() > 1 && at != std::string_view::npos)
        return at == 0 ? std::string(name.substr(2)) : Trim(name.substr(0, at));
    return std::string(name);
}

// The shown name of the window a control name lives in, lower case; empty
// when the name says none.
static std::string WindowOfControl(std::string_view controlName)
{
    std::string_view window = controlName;
    if (StartsWith(window, "window:"))
        window.remove_prefix(7);
    else if (size_t slash = window.find('/'); slash != std::string_view::npos)
        window = window.substr(0, slash);
    else
        return "";
    return ToLower(std::string(window));
}

bool KeyboardInWindowOf(std::string_view controlName)
{
    const std::string wanted = WindowOfControl(controlName);
    ImGuiContext* g = ImGui::GetCurrentContext();
    // Without a window to compare or a context to ask, the answer is yes, so a caller waiting for
    // the keyboard isn't held up.
    if (wanted.empty() || wanted == "menu" || wanted == "list" || !g)
        return true;
    // WindowShownName climbs out of child windows, so focus in a window's scrolling area counts as
    // focus in that window.
    return g->NavWindow && ToLower(WindowShownName(g->NavWindow).name) == wanted;
}

void FocusWindowOf(std::string_view controlName)
{
    const std::string wanted = WindowOfControl(controlName);
    ImGuiContext* g = ImGui::GetCurrentContext();
    if (wanted.empty() || !g)
        return;
    // Comes before the search, which passes over windows that weren't active in the last frame, as
    // a tab at the back may be.
    ShowBackTab(controlName);
    for (ImGuiWindow* w : g->Windows) {
        if (!w->WasActive || w->Hidden || (w->Flags & ImGuiWindowFlags_ChildWindow))
            continue;
        ShownName shown = WindowShownName(w);
        if (!shown.tooltip && !shown.inPopup && ToLower(shown.name) == wanted) {
            ImGui::FocusWindow(w);
            return;
        }
    }
}

bool ShowBackTab(std::string_view controlName)
{
    const std::string wanted = WindowOfControl(controlName);
    if (wanted.empty())
        return false;
    for (const std::string& full : dock::BackTabs())
        if (ToLower(ShownNameOf(full)) == wanted) {
            // The match is made on the shown name, but the dock needs the id made from the full
            // one.
            dock::SelectTab(dock::WindowId(full));
            return true;
        }
    return false;
}

} // namespace qv::tutorial
