// The editor widget on a Dear ImGui context with no window: a host window
// filling the display with the editor in it, frames driven one by one with
// keys, characters and the mouse, and a clipboard of the test's own in place
// of the platform's.
#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "imgui.h"
#include "imgui_internal.h"
#include "tests/support/ui_context.h"
#include "texteditor/text_editor.h"

namespace qv::test {

class EditorUi {
public:
    explicit EditorUi(std::string_view text = {}, ImVec2 display = ImVec2(800, 600)) : ui_(display)
    {
        ImGuiPlatformIO& platform = ImGui::GetPlatformIO();
        platform.Platform_ClipboardUserData = &clipboard;
        platform.Platform_GetClipboardTextFn = [](ImGuiContext* ctx) {
            return static_cast<std::string*>(ctx->PlatformIO.Platform_ClipboardUserData)->c_str();
        };
        platform.Platform_SetClipboardTextFn = [](ImGuiContext* ctx, const char* t) {
            *static_cast<std::string*>(ctx->PlatformIO.Platform_ClipboardUserData) = t;
        };
        editor.setText(text);
        Frame();
    }

    // One frame: the editor in a window that fills the display.
    void Frame()
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        changed |= editor.render("editor");
        ImGui::End();
        ImGui::Render();
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; i++)
            Frame();
    }

    // The editor takes the keyboard (its focus request is served by the
    // second render), and a frame more lets its shortcuts be routed to it.
    void Focus()
    {
        editor.focusRequest = true;
        Frames(3);
    }

    // Presses and releases a key chord, a frame for each.
    void Key(ImGuiKeyChord chord)
    {
        Press(chord, true);
        Frame();
        Press(chord, false);
        Frame();
    }

    void Type(std::string_view utf8)
    {
        ImGui::GetIO().AddInputCharactersUTF8(std::string(utf8).c_str());
        Frame();
    }

    // The screen point in the middle of the glyph boundary before a position
    // (on the glyph's left edge, half a line down).
    ImVec2 PointOf(TextEditor::DocPos at) const
    {
        const TextEditor::Geometry& g = editor.geometry;
        auto [row, column] = editor.rows.rowOf(editor.document, at);
        return ImVec2(g.textOrigin.x + g.textStart + float(column) * g.glyphWidth + 1,
                      g.textOrigin.y + (float(row) + 0.5f) * g.lineHeight);
    }

    void MoveTo(ImVec2 p)
    {
        ImGui::GetIO().AddMousePosEvent(p.x, p.y);
        Frame();
    }

    void Button(int button, bool down)
    {
        ImGui::GetIO().AddMouseButtonEvent(button, down);
        Frame();
    }

    void Click(ImVec2 p, ImGuiKeyChord mods = 0)
    {
        MoveTo(p);
        Press(mods, true);
        Button(0, true);
        Button(0, false);
        Press(mods, false);
    }

    void Drag(ImVec2 from, ImVec2 to)
    {
        MoveTo(from);
        Button(0, true);
        // Past the drag threshold in a few steps, as a hand moves.
        for (int i = 1; i <= 4; i++)
            MoveTo(ImVec2(from.x + (to.x - from.x) * float(i) / 4, from.y + (to.y - from.y) * float(i) / 4));
        Button(0, false);
    }

    // The root window of a child whose name ends this way ("find-replace").
    static ImGuiWindow* FindChild(const char* name)
    {
        for (ImGuiWindow* w : GImGui->Windows)
            if (std::string_view(w->Name).find(name) != std::string_view::npos && w->Active)
                return w;
        return nullptr;
    }

    // Moves the mouse along a row of a window until the item with this label
    // is under it; false when none is.
    bool HoverItem(ImGuiWindow* window, const char* label, float y)
    {
        const ImGuiID id = window->GetID(label);
        for (float x = window->Pos.x; x < window->Pos.x + window->Size.x; x += 4) {
            MoveTo(ImVec2(x, y));
            if (GImGui->HoveredId == id)
                return true;
        }
        return false;
    }

    std::string Text() const { return editor.getText(); }

    std::pair<TextEditor::DocPos, TextEditor::DocPos> Selection(size_t cursor = 0) const
    {
        const TextEditor::Cursor& c = editor.cursors.cursors.at(cursor);
        return {c.start, c.end};
    }

    UiContext ui_;
    TextEditor editor;
    std::string clipboard;
    bool changed = false; // some frame's keyboard changed the text

private:
    static void Press(ImGuiKeyChord chord, bool down)
    {
        ImGuiIO& io = ImGui::GetIO();
        for (ImGuiKeyChord mod : {ImGuiMod_Ctrl, ImGuiMod_Shift, ImGuiMod_Alt, ImGuiMod_Super})
            if (chord & mod)
                io.AddKeyEvent(ImGuiKey(mod), down);
        if (ImGuiKey key = ImGuiKey(chord & ~ImGuiMod_Mask_))
            io.AddKeyEvent(key, down);
    }
};

} // namespace qv::test
