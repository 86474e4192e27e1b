// The dock layer's windows, builder, queries and ini handler. The dock space
// itself (tabs, splitters, dragging) is drawn in core/dock_space.cpp.
#define IMGUI_DEFINE_MATH_OPERATORS // ImVec2 arithmetic, before imgui.h comes in
#include "core/dock.h"

#include <cstring>

#include "core/dock_context.h"
#include "imgui_internal.h"

namespace qv::dock {

// Runs windows that are either tabs in a dock space or ordinary floating ImGui windows, over one
// shared Context. Begin first brings the layout tree up to date with what was asked (a node, the
// focus, a close click), then begins the window in its leaf's rectangle, lets it float, or begins
// nothing for a hidden tab; the outcome goes on a stack that End pops. A dock space has to be
// drawn earlier in the frame than its windows, or they stay hidden. The builder calls edit the
// same tree, and the ini functions turn it into text and back.
static_assert((kWindowNoDocking & (ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove
    | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse
    | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings
    | ImGuiWindowFlags_NoMouseInputs | ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_HorizontalScrollbar
    | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus
    | ImGuiWindowFlags_AlwaysVerticalScrollbar | ImGuiWindowFlags_AlwaysHorizontalScrollbar
    | ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus | ImGuiWindowFlags_UnsavedDocument
    | ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_Popup | ImGuiWindowFlags_Modal
    | ImGuiWindowFlags_ChildMenu)) == 0, "the dock layer's flag must stay clear of ImGui's");

// Windows that never dock whatever they ask: ImGui's own kinds.
constexpr ImGuiWindowFlags kNeverDocked = ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Tooltip
    | ImGuiWindowFlags_Popup | ImGuiWindowFlags_Modal | ImGuiWindowFlags_ChildMenu;

// Made on first use, so the theme can set the style through GetStyle before CreateContext has run.
Context& Ctx()
{
    static Context context;
    return context;
}

Style& GetStyle()
{
    return Ctx().style;
}

const Tree& GetTree()
{
    return Ctx().tree;
}

bool SpaceDrawn(ImGuiID root)
{
    auto it = Ctx().spaces.find(root);
    // At frame 100 a space drawn in frame 99 or 100 counts, one last drawn in 98 doesn't.
    return it != Ctx().spaces.end() && it->second.frame >= ImGui::GetFrameCount() - 1;
}

bool WindowShown(ImGuiID window)
{
    auto it = Ctx().windows.find(window);
    return it != Ctx().windows.end() && !it->second.noDocking && it->second.lastFrame >= ImGui::GetFrameCount() - 1;
}

void SinkDocked(ImGuiWindow* window, ImGuiID root)
{
    // The order matters: each call puts its window at the very back, so the host, sent second,
    // ends up behind the docked window.
    ImGui::BringWindowToDisplayBack(window);
    auto it = Ctx().spaces.find(root);
    if (it != Ctx().spaces.end())
        if (ImGuiWindow* host = ImGui::FindWindowByID(it->second.host))
            ImGui::BringWindowToDisplayBack(host);
}

// ---- The ini handler: "[Dock][Data]" and the tree's text form under it ----

namespace {

void IniClearAll(ImGuiContext*, ImGuiSettingsHandler*)
{
    Ctx().tree.Clear();
}

void IniReadInit(ImGuiContext*, ImGuiSettingsHandler*)
{
    Ctx().iniText.clear();
    Ctx().iniRead = false;
}

void* IniReadOpen(ImGuiContext*, ImGuiSettingsHandler*, const char* name)
{
    // ImGui passes on the lines of a section only when this returns a pointer that isn't null, so
    // other names under this type are skipped.
    if (std::strcmp(name, "Data") != 0)
        return nullptr;
    Ctx().iniRead = true;
    return &Ctx();
}

void IniReadLine(ImGuiContext*, ImGuiSettingsHandler*, void*, const char* line)
{
    // ImGui hands over each line without its line break, which is put back for Tree::FromText.
    Ctx().iniText += line;
    Ctx().iniText += '\n';
}

void IniApplyAll(ImGuiContext*, ImGuiSettingsHandler*)
{
    Context& c = Ctx();
    // Ini text with no dock section leaves the present tree alone, so a layout built by code
    // survives loading it.
    if (c.iniRead)
        c.tree = Tree::FromText(c.iniText);
    c.iniText.clear();
    c.iniRead = false;
}

void IniWriteAll(ImGuiContext*, ImGuiSettingsHandler* handler, ImGuiTextBuffer* out)
{
    const Tree& tree = Ctx().tree;
    if (tree.Empty())
        return;
    out->appendf("[%s][Data]\n", handler->TypeName);
    std::string text = tree.ToText();
    out->append(text.c_str(), text.c_str() + text.size());
    out->append("\n");
}

} // namespace

void CreateContext()
{
    Context& c = Ctx();
    // Everything else in the context is dropped: the tree, the window states and the stack.
    Style style = c.style; // the theme's, which may have come first
    c = Context();
    c.style = style;

    ImGuiSettingsHandler handler;
    handler.TypeName = "Dock";
    handler.TypeHash = ImHashStr("Dock");
    handler.ClearAllFn = IniClearAll;
    handler.ReadInitFn = IniReadInit;
    handler.ReadOpenFn = IniReadOpen;
    handler.ReadLineFn = IniReadLine;
    handler.ApplyAllFn = IniApplyAll;
    handler.WriteAllFn = IniWriteAll;
    // ImGui keeps its own copy of the handler, so a local will do; the check keeps a second call
    // from registering it twice.
    if (!ImGui::FindSettingsHandler(handler.TypeName))
        ImGui::AddSettingsHandler(&handler);
}

// ---- Building ----

ImGuiID GetID(const char* name)
{
    // ImGui's hash starts again at "###", so "Pupils###Pupils" keeps its id when the text before
    // the marks changes.
    return ImHashStr(name);
}

bool NodeExists(ImGuiID node)
{
    return Ctx().tree.Find(node) != nullptr;
}

void AddNode(ImGuiID id)
{
    Ctx().tree.AddRoot(id);
    // Layout changes happen outside ImGui's knowledge, so each one has to ask for the ini text to
    // be saved.
    ImGui::MarkIniSettingsDirty();
}

void RemoveNode(ImGuiID id)
{
    Ctx().tree.RemoveRoot(id);
    ImGui::MarkIniSettingsDirty();
}

ImGuiID SplitNode(ImGuiID node, ImGuiDir dir, float ratioAtDir, ImGuiID* outAtDir, ImGuiID* outOther)
{
    auto [at, other] = Ctx().tree.SplitNode(node, dir, ratioAtDir);
    if (outAtDir)
        *outAtDir = at;
    if (outOther)
        *outOther = other;
    ImGui::MarkIniSettingsDirty();
    return at;
}

void DockWindow(const char* windowName, ImGuiID node)
{
    Ctx().tree.Dock(windowName, node);
    ImGui::MarkIniSettingsDirty();
}

// ---- Windows ----

void SetNextWindowDockID(ImGuiID node, ImGuiCond cond)
{
    // A cond of 0 means always, as in ImGui's own SetNextWindow calls.
    Ctx().next = Context::NextDock{node, cond ? cond : ImGuiCond_Always};
}

// Returns whether the contents should be drawn. End has to follow in either case, because an entry
// goes on the stack even when nothing was begun.
bool Begin(const char* name, bool* open, ImGuiWindowFlags flags)
{
    ImGuiContext& g = *GImGui;
    Context& c = Ctx();
    Tree& tree = c.tree;
    ImGuiID id = ImHashStr(name);
    WindowState& ws = c.windows[id];
    if (ws.name != name)
        ws.name = name;
    // Read before lastFrame is overwritten on the next line, or the window would always seem to
    // have been shown.
    bool wasShown = ws.lastFrame >= g.FrameCount - 1;
    ws.lastFrame = g.FrameCount;
    ws.closable = open != nullptr;
    ws.noDocking = (flags & (kWindowNoDocking | kNeverDocked)) != 0;
    flags &= ~kWindowNoDocking;

    // Taken by whichever window begins next, even one that can't dock, so a request never carries
    // over to a later window.
    Context::NextDock next = c.next;
    c.next = {};
    if (next.node && !ws.noDocking && (next.cond != ImGuiCond_Appearing || !wasShown)) {
        // Asked before Dock changes the answer. A request repeated each frame then neither pulls
        // the tab to the front again nor marks the ini text as changed.
        bool added = tree.NodeOf(id) != next.node;
        if (tree.Dock(ws.name, next.node) && added) {
            if (!(flags & ImGuiWindowFlags_NoFocusOnAppearing))
                tree.Select(id);
            ImGui::MarkIniSettingsDirty();
        }
    }
    // Covers a window that was docked, perhaps by a saved layout, and is now begun with a flag
    // that forbids it.
    if (ws.noDocking && tree.NodeOf(id)) {
        tree.Undock(id);
        ImGui::MarkIniSettingsDirty();
    }
    // A docked window waits until its tab is the selected one; focus set for a tab at the back
    // would be thrown away below.
    if (ws.focusAsked && (!tree.NodeOf(id) || tree.Find(tree.NodeOf(id))->selected == id)) {
        ws.focusAsked = false;
        ImGui::SetNextWindowFocus();
    }
    // The click on the tab's close button reaches the caller here, once. The window is still begun
    // as usual this time.
    if (ws.closeClicked) {
        ws.closeClicked = false;
        if (open)
            *open = false;
    }

    // Looked up only now, since the docking and undocking above may have moved the window.
    ImGuiID leafId = tree.NodeOf(id);
    const Node* leaf = tree.Find(leafId);
    ImGuiID root = leaf ? tree.RootOf(leafId) : 0;
    if (leaf) {
        auto space = c.spaces.find(root);
        bool drawn = space != c.spaces.end() && space->second.frame == g.FrameCount;
        if (!drawn || !leaf->visible || leaf->selected != id) {
            // A tab at the back, or a dock space not drawn this frame: nothing
            // shows, and what was set for the next window goes unused.
            g.NextWindowData.ClearFlags();
            // The leaf is recorded though nothing was begun, so IsWindowDocked still answers true
            // until End.
            c.stack.push_back(Context::Begun{id, false, leafId});
            return false;
        }
        // The window fills the leaf below its tab rows: a leaf from y 0 to 600 with contentTop 24
        // gives a window at y 24, 576 high.
        ImGui::SetNextWindowPos(ImVec2(leaf->min.x, leaf->contentTop));
        ImGui::SetNextWindowSize(ImVec2(leaf->max.x - leaf->min.x, leaf->max.y - leaf->contentTop));
        // A size constraint or collapsed state set by the caller would override the leaf's
        // rectangle.
        g.NextWindowData.HasFlags &= ~(ImGuiNextWindowDataFlags_HasSizeConstraint | ImGuiNextWindowDataFlags_HasCollapsed);
        flags |= ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize
            | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBringToFrontOnFocus;
        // Fitting the window to its contents would undo the size just set.
        flags &= ~ImGuiWindowFlags_AlwaysAutoResize;
        // Popped straight after Begin, so that child windows and popups begun inside keep the
        // theme's values.
        ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
        bool shown = ImGui::Begin(name, nullptr, flags);
        ImGui::PopStyleVar(2);
        ImGuiWindow* window = g.CurrentWindow;
        // Only on docking or appearing, as the order then holds: NoBringToFrontOnFocus keeps a
        // click from raising the window over floating ones.
        if (!ws.dockedLastBegin || window->Appearing)
            SinkDocked(window, root);
        ws.dockedLastBegin = true;
        c.stack.push_back(Context::Begun{id, true, leafId});
        return shown;
    }

    bool pulled = ws.pulled;
    if (pulled) {
        // With the mouse at (500, 300) and a grab of (40, 10) the window lands at (460, 290). A
        // floatSize still at 0 by 0 makes ImGui fit the window to its contents.
        ImGui::SetNextWindowPos(g.IO.MousePos - ws.grab);
        ImGui::SetNextWindowSize(ws.floatSize);
    }
    bool shown = ImGui::Begin(name, open, flags);
    ImGuiWindow* window = g.CurrentWindow;
    if (pulled) {
        // It keeps following the mouse as a moved window, which can be
        // dropped onto a dock space again.
        ws.pulled = false;
        ImGui::StartMouseMovingWindow(window);
        g.ActiveIdClickOffset = g.IO.MousePos - window->Pos; // held where it is now, not where the tab was
    }
    ws.dockedLastBegin = false;
    // Remembered for the day the window is docked and pulled out of its tab again.
    if (!window->Collapsed)
        ws.floatSize = window->SizeFull;
    c.stack.push_back(Context::Begun{id, true, 0});
    return shown;
}

void End()
{
    Context& c = Ctx();
    IM_ASSERT(!c.stack.empty() && "dock::End without dock::Begin");
    if (c.stack.empty())
        return;
    // False for a hidden tab, where ImGui::End would close the surrounding window instead.
    bool began = c.stack.back().began;
    c.stack.pop_back();
    if (began)
        ImGui::End();
}

// ---- Queries ----

bool IsWindowDocked()
{
    return GetWindowDockID() != 0;
}

ImGuiID GetWindowDockID()
{
    const Context& c = Ctx();
    // The innermost window begun; 0 when it floats or none is open.
    return c.stack.empty() ? 0 : c.stack.back().node;
}

ImGuiID WindowDockID(ImGuiID window)
{
    const Tree& tree = Ctx().tree;
    ImGuiID node = tree.NodeOf(window);
    // A window can keep its place in the tree while its dock space isn't drawn; it then counts as
    // not docked.
    return node && SpaceDrawn(tree.RootOf(node)) ? node : 0;
}

std::vector<ImGuiID> NodeWindows(ImGuiID node)
{
    std::vector<ImGuiID> windows;
    if (const Node* leaf = Ctx().tree.Find(node))
        for (const Tab& tab : leaf->tabs)
            windows.push_back(tab.window);
    return windows;
}

std::vector<std::string> BackTabs()
{
    std::vector<std::string> names;
    for (const auto& [id, node] : Ctx().tree.Nodes()) {
        if (!node.IsLeaf() || !SpaceDrawn(Ctx().tree.RootOf(id)))
            continue;
        // The tree also holds tabs of windows that are no longer begun, such as closed ones;
        // WindowShown leaves those out.
        for (const Tab& tab : node.tabs)
            if (tab.window != node.selected && WindowShown(tab.window))
                names.push_back(tab.name);
    }
    return names;
}

void FocusWindow(const char* name)
{
    ImGuiID id = ImHashStr(name);
    SelectTab(id);
    // A window ImGui hasn't met can't take the focus yet, so the wish is stored under its id for
    // Begin to carry out.
    if (ImGuiWindow* window = ImGui::FindWindowByID(id))
        ImGui::FocusWindow(window);
    else
        Ctx().windows[id].focusAsked = true;
}

void SelectTab(ImGuiID window)
{
    Context& c = Ctx();
    ImGuiID node = c.tree.NodeOf(window);
    const Node* leaf = c.tree.Find(node);
    // A floating window has no leaf, and a tab already selected changes nothing, so neither causes
    // a save.
    if (leaf && leaf->selected != window) {
        c.tree.Select(window);
        ImGui::MarkIniSettingsDirty();
    }
}

} // namespace qv::dock
