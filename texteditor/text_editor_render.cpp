// The editor's frame: construction, the render entry with its measuring and
// the order of update, input, drawing and notification, the per-frame update
// of the derived data, the popups and the focus frame.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "imgui.h"
#include "imgui_internal.h"
#include "texteditor/text_editor.h"

namespace qv {

TextEditor::TextEditor()
    : palette{0xFFE0E0E0, 0xFFC086C5, 0xFF9BB35A, 0xFFA8CEB5, 0xFF7891CE, 0xFF99FFFF, 0xFF80C040, 0xFFFEDC9C,
              0xFFFFC14F, 0xFF55996A, 0xFF1E1E1E, 0xFFE0E0E0, 0xFFA06020, 0xFF505050, 0xFF464646, 0xFF8C8C8C,
              0xFF24DEF6, 0xFFC67842, 0xFFD560D5, 0xFF2008C6, 0xFF908080, 0xFFF0E0E0, 0x08FFFFFF, 0x10FFFFFF}
{
    // Usable before the first frame; the first render builds it again for the style.
    rebuildActivePalette(1.0f);
    // No style alpha equals -1, so the comparison in render is sure to fail the first time. This
    // must come after the rebuild, which stores its own alpha here.
    paletteAlpha = -1;
}

// The width Dear ImGui draws its own text-input cursor with; this version
// keeps it fixed rather than in the style.
static constexpr float textCursorThickness = 1.0f;

static ImU32 scaledAlpha(ImU32 colour, float factor)
{
    // Returning early keeps the scaled value from exceeding the 8 bits of alpha. Below 1 the
    // result is rounded down: 255 at 0.45 gives 114.
    if (factor >= 1)
        return colour;
    const ImU32 alpha = ImU32(std::floor(float(colour >> 24) * factor));
    return (colour & 0x00FFFFFF) | alpha << 24;
}

void TextEditor::rebuildActivePalette(float alpha)
{
    for (size_t k = 0; k < palette.size(); k++) {
        activePalette[k] = scaledAlpha(palette[k], alpha);
        // The second half of activePalette holds the same 24 colours at 45 percent of the alpha,
        // so entry k has its faded twin at 24 + k.
        activePalette[24 + k] = scaledAlpha(palette[k], alpha * 0.45f);
    }
    paletteAlpha = alpha;
}

// The settings are copied, so the caller's object need not outlive the call. Null switches
// completion off but leaves the last settings in place; either way an open or pending list is
// dropped.
void TextEditor::setAutoCompleteConfig(const AutoCompleteConfig* config)
{
    autoComplete.enabled = config != nullptr;
    if (config)
        autoComplete.config = *config;
    autoComplete.open = autoComplete.pending = autoComplete.closeRequested = false;
}

// Lays out the columns from left to right: margin, fold marker, line numbers, decorators, text.
// The mini map is then taken off the right edge and the text gets what remains. It needs the view
// width, glyph width and scale of this frame.
void TextEditor::measureGutter()
{
    Geometry& m = geometry;
    const float g = m.glyphWidth;
    float n = 0, e = 0;
    m.digits = 0;
    if (showLineNumbers) {
        // Counts the digits of the line count plus one: 98 lines give 2 and 99 give 3.
        m.digits = size_t(std::floor(std::log10(double(document.lines.size() + 1)) + 1));
        n = float(lineNumberMargin) * g;
        e = float(m.digits) * g + n;
    }
    if (folding) {
        m.foldMarkerX = n;
        n += g;
        e += g;
    }
    m.lineNumberStart = n;
    m.lineNumberEnd = e;
    if (decoratorWidth != 0) {
        m.decoratorX = e + float(decoratorMargin) * g;
        m.textStart = m.decoratorX + float(decoratorWidth + textMargin) * g;
    } else {
        m.decoratorX = e;
        m.textStart = e + float(textMargin) * g;
    }
    m.miniMapWidth = 0;
    if (showMiniMap) {
        const float s = m.dpiScale;
        float columns = float(miniMapWidth);
        // A width of 0 means automatic. A column costs g in the text and s in the map, so dividing
        // by their sum shows equally many in both: 900 pixels with g = 8 and s = 1 give 100
        // columns, 800 for text and 100 for the map.
        if (miniMapWidth == 0)
            columns = std::max(0.f, std::floor((m.viewWidth - m.textStart) / (g + s)));
        m.miniMapWidth = columns * s;
    }
    m.miniMapLeft = m.viewWidth - m.miniMapWidth;
    m.textRightEdge = m.viewWidth - m.miniMapWidth;
    m.textWidth = m.textRightEdge - m.textStart;
    // Held at 0 before the cast, because converting a negative float to an unsigned type is
    // undefined.
    m.visibleColumns = g > 0 ? size_t(std::max(0.f, std::floor(m.textWidth / g))) : 0;
}

void TextEditor::measureVisibleRows()
{
    Geometry& m = geometry;
    const size_t count = rows.rows.size();
    const float h = m.lineHeight, g = m.glyphWidth;
    m.firstVisibleRow = h > 0 ? size_t(std::max(0.f, std::floor(m.scrollY / h))) : 0;
    // The last row is inclusive and errs on the large side: scrollY 50, a view of 200 and rows of
    // 20 give rows 2 to 13, cut to the last existing row.
    m.lastVisibleRow = count == 0 ? 0 : std::min(count - 1, h > 0 ? size_t(std::ceil((m.scrollY + m.viewHeight) / h)) : 0);
    m.firstVisibleColumn = g > 0 ? size_t(std::max(0.f, std::floor(m.scrollX / g))) : 0;
    m.lastVisibleColumn = g > 0 ? size_t(std::max(0.f, std::ceil((m.scrollX + m.textWidth) / g))) : 0;
}

bool TextEditor::render(const char*, ImVec2 size, bool)
{
    if (firstFrame) {
        firstFrame = false; // a focus request waits for the next render
    } else if (focusRequest) {
        focusRequest = false;
        ImGui::SetNextWindowFocus();
    }
    // Dear ImGui wants the content size before the window begins, so this is the size that update
    // worked out in the previous render.
    ImGui::SetNextWindowContentSize(ImVec2(std::trunc(contentSize.x), std::trunc(contentSize.y)));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, activePalette[10]);

    bool changed = false;
    if (ImGui::BeginChild("##luau", size, ImGuiChildFlags_Borders,
                          ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoMove)) {
        if (scrollToOriginRequest) {
            scrollToOriginRequest = false;
            ImGui::SetScrollX(0);
            ImGui::SetScrollY(0);
        }
        const ImGuiStyle& style = ImGui::GetStyle();
        ImGuiWindow* window = ImGui::GetCurrentWindow();
        Geometry& m = geometry;
        m.drawList = ImGui::GetWindowDrawList();
        m.font = ImGui::GetFont();
        m.fontSize = ImGui::GetFontSize();
        m.dpiScale = style.FontScaleDpi;
        m.glyphWidth = std::ceil(m.font->CalcTextSizeA(m.fontSize, FLT_MAX, -1.0f, "#").x);
        // The item spacing was pushed as zero above, so the height is the font size times
        // lineSpacing.
        m.lineHeight = (m.fontSize + style.ItemSpacing.y) * lineSpacing;
        // This point moves with the scroll position, while windowPos stays put. Code that starts
        // from textOrigin must not subtract the scroll again.
        m.textOrigin = ImGui::GetCursorScreenPos();
        m.windowPos = window->Pos;
        m.viewWidth = window->InnerRect.GetWidth();
        m.viewHeight = window->InnerRect.GetHeight();
        m.scrollX = ImGui::GetScrollX();
        m.scrollY = ImGui::GetScrollY();
        m.scrollMaxY = ImGui::GetScrollMaxY();
        measureGutter();

        // The first update brings rows and folds in line with edits made since the last frame, so
        // that scrolling and keys work on current data. The second takes in what the keys changed
        // before the mouse and the drawing use it.
        update();
        applyScrollRequests();
        processKeyboard();
        changed = update();
        processMouse();

        // Has to follow the updates, which can change the number of rows.
        measureVisibleRows();
        if (style.Alpha != paletteAlpha)
            rebuildActivePalette(style.Alpha);
        m.cursorWidth = textCursorThickness;
        const ImVec4 clip = m.drawList->_ClipRectStack.back();
        // Widened by the caret's width on both sides, so that a caret at either edge of the text
        // is not cut off.
        m.drawList->PushClipRect(ImVec2(m.windowPos.x + m.textStart - m.cursorWidth, clip.y),
                                 ImVec2(m.windowPos.x + m.textRightEdge + m.cursorWidth, clip.w), true);
        // Later calls paint over earlier ones: backgrounds come first, then the text, then the
        // carets. The gutter and the mini map lie outside the text's clip rectangle and so wait
        // until it is popped.
        drawCurrentLineBand();
        drawMatchingBrackets();
        drawSelections();
        drawMarkerTextBackgrounds();
        drawScopeGuides();
        drawSquiggles();
        drawText();
        drawCarets();
        m.drawList->PopClipRect();
        drawMarkerLineNumberBackgrounds();
        drawLineNumbers();
        drawDecorators();
        drawFoldMarkers();
        drawMiniMap();
        drawScrollbarMarkers();
        drawPanIndicator();

        drawFindReplace();
        drawPopups();
        // Picks up requests raised since the first call, for instance by the mouse or the find
        // panel.
        applyScrollRequests();
        drawFocusFrame();
        m.measured = true;
    }
    // Dear ImGui requires EndChild whatever BeginChild returned, so it stands outside the
    // condition.
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();

    // Also outside the condition, so a pending notification is delivered when the child window is
    // not drawn.
    if (changeCallback && changePending && texteditor::systemTicks() > changeDeadline) {
        changePending = false;
        changeCallback();
    }
    return changed;
}

bool TextEditor::update()
{
    // The order matters: folds are built from the brackets, rows from the folds, and the runs from
    // the rows.
    updateColours();
    brackets.update(*this, document);
    folds.update(*this, document, brackets);
    cursors.normalize(document);

    // Keep the line at the top of the view there when the rows change.
    const float h = geometry.lineHeight;
    const float rowsAbove = h > 0 ? geometry.scrollY / h : 0;
    const float part = rowsAbove - std::floor(rowsAbove);
    // Must be looked up before rows.update, while the row numbers still match the last measured
    // view. With scrollY 50 and rows of 20, the view starts half way down row 2, so part is 0.5.
    const size_t top = rowColumnToPos(geometry.firstVisibleRow, 0).line;
    // rows.update stands first so that it runs even when a request is waiting; such a request
    // takes precedence over holding the view.
    if (rows.update(*this, document, folds) && !scrollToLineRequest && !makeVisibleRequest)
        scrollToLine(top, 0, part);
    rowRuns.update(*this, document, rows);

    // The first edit starts the clock and further edits do not push it back, so steady typing
    // cannot hold off the callback. A changeDelay of 500 sets the deadline 5,000,000 ticks ahead.
    if (document.changed && changeCallback && !changePending) {
        changePending = true;
        changeDeadline = texteditor::systemTicks() + int64_t(changeDelay) * 10000;
    }
    if (pruneRequest) {
        if (!markers.empty())
            pruneMarkers();
        if (!squiggles.empty())
            pruneSquiggles();
        pruneRequest = false;
    }
    // Read before the flags are cleared, or the edit would be lost to the caller.
    const bool changed = document.changed;
    document.changed = brackets.changed = folds.changed = rows.changed = false;

    const Geometry& m = geometry;
    // The mini map's width is included so that the end of the widest row can be scrolled out from
    // under it.
    contentSize = ImVec2(float(rows.widestRow) * m.glyphWidth + m.textStart + m.cursorWidth + m.miniMapWidth,
                         float(rows.rows.size()) * h);
    return changed;
}

// Takes a screen position. It answers false until a frame has been measured, which also guards the
// divisions.
bool TextEditor::isOverText(ImVec2 p) const
{
    const Geometry& m = geometry;
    if (!m.measured || m.lineHeight <= 0 || m.glyphWidth <= 0)
        return false;
    const ImVec2 o = m.textOrigin;
    if (p.x < o.x || p.y < o.y)
        return false;
    const size_t r = size_t((p.y - o.y) / m.lineHeight);
    if (r >= rows.rows.size())
        return false;
    // The last glyph width of the gutter counts as column 0.
    const float c = std::trunc((p.x - o.x - m.textStart) / m.glyphWidth);
    // A column equal to the width is accepted, so the spot just behind a row's last glyph counts
    // as text.
    return c >= 0 && uint64_t(c) <= rows.rows[r].width;
}

void TextEditor::drawPopups()
{
    PopupData data{popupPosition, nullptr};
    // The line may have gone since the position was stored; the callbacks then get a null
    // userData.
    if (popupPosition.line < document.lines.size())
        data.userData = document.lines[popupPosition.line].userData;
    auto menu = [&](const char* id, const std::function<void(PopupData&)>& callback) {
        if (!ImGui::BeginPopup(id))
            return;
        // A popup left open without a callback closes itself. EndPopup is called only after
        // BeginPopup returned true, as Dear ImGui requires.
        if (callback)
            callback(data);
        else
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    };
    menu("LineNumberContextMenu", lineNumberContextMenuCallback);
    menu("TextContextMenu", textContextMenuCallback);

    // Checked before setting the position, which would otherwise carry over to the next window
    // begun.
    if (ImGui::IsPopupOpen("TextHoverPopup")) {
        // Its bottom left corner on the word's top left corner.
        ImGui::SetNextWindowPos(hoverPopupPoint, ImGuiCond_Always, ImVec2(0, 1));
        if (ImGui::BeginPopup("TextHoverPopup", ImGuiWindowFlags_NoFocusOnAppearing)) {
            if (hoverCallback) {
                ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
                hoverCallback(data);
            } else {
                ImGui::CloseCurrentPopup();
            }
            ImGui::EndPopup();
        }
    }

    const Geometry& m = geometry;
    if (autoComplete.render(document, cursors, rows, language_, ImVec2(m.textOrigin.x + m.textStart, m.textOrigin.y),
                            ImVec2(m.glyphWidth, m.lineHeight)))
        acceptSuggestion();
}

void TextEditor::acceptSuggestion()
{
    const AutoCompleteState& state = autoComplete.state;
    // An empty list ends here too, as no index is below its size.
    if (autoComplete.selected >= state.suggestions.size())
        return;
    auto [start, end] = autoComplete.replacedRange(document);
    replaceRange(start, end, state.suggestions[autoComplete.selected]);
}

void TextEditor::drawFocusFrame()
{
    const ImGuiIO& io = ImGui::GetIO();
    if (!(io.ConfigFlags & (ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad)))
        return;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (!ImGui::IsWindowFocused()) {
        // So that keyboard navigation can move into the editor.
        window->DC.NavLayersActiveMaskNext |= short(1 << window->DC.NavLayerCurrent);
        return;
    }
    // The parent is needed below, because the frame is drawn into its draw list.
    if (!GImGui->NavCursorVisible || window->ScrollbarY || !window->ParentWindow)
        return;
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_NavCursor);
    if ((colour & IM_COL32_A_MASK) == 0)
        return;
    // The frame lies 2 pixels outside the child window, where the child's own clipping would cut
    // it off.
    const ImVec2 a(window->Pos.x - 2, window->Pos.y - 2);
    const ImVec2 b(window->Pos.x + window->Size.x + 2, window->Pos.y + window->Size.y + 2);
    window->ParentWindow->DrawList->AddRect(a, b, colour, ImGui::GetStyle().FrameRounding, 0, geometry.dpiScale);
}

} // namespace qv
