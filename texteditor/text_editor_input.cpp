// The editor's keyboard and mouse: key chords and typed characters, the
// input method's position, clicks, double and triple clicks, drags, the
// middle button, context menus and the hover popup.
#include <algorithm>
#include <cmath>

#include "imgui.h"
#include "imgui_internal.h"
#include "texteditor/text_editor.h"

namespace qv {

// Does nothing unless there is exactly one cursor, no popup is open or pending, and the
// configuration allows this kind of trigger. The shortcut and typing have separate switches, so
// one can be off while the other works.
void TextEditor::startAutoComplete(bool byShortcut)
{
    const AutoCompleteConfig& config = autoComplete.config;
    if (cursors.cursors.size() != 1 || autoComplete.open || autoComplete.pending || !autoComplete.enabled ||
        !(byShortcut ? config.triggerOnShortcut : config.triggerOnTyping))
        return;
    autoComplete.state.triggeredByShortcut = byShortcut;
    autoComplete.start(cursors);
    makeCursorVisible();
}

// Works in a fixed order: ask for all chords, let an open autocomplete popup take its keys, run at
// most one command, then type the queued characters and place the input method. Nothing happens
// unless the window has the focus.
void TextEditor::processKeyboard()
{
    if (!ImGui::IsWindowFocused())
        return;
    ImGuiIO& io = ImGui::GetIO();
    const bool mac = io.ConfigMacOSXBehaviors;
    // The editor types its own TABs: Dear ImGui's tabbing between items leaves Tab alone.
    ImGui::SetKeyOwner(ImGuiKey_Tab, ImGui::GetCurrentFocusScope());

    // Every chord is asked for every frame: a shortcut's route to this window
    // stands only while it is asked for, so one left out in this frame would
    // miss its press in the next.
    auto hit = [](ImGuiKeyChord chord, bool repeat) {
        return ImGui::Shortcut(chord, repeat ? ImGuiInputFlags_Repeat : ImGuiInputFlags_None);
    };
    // As a function it has both arguments evaluated. A plain || between two calls of hit would
    // skip the second whenever the first fired, and that chord would lose its route.
    auto either = [](bool a, bool b) { return a || b; }; // both chords asked for
    struct Chord {
        bool plain = false, shifted = false;
        bool any() const { return plain || shifted; }
    };
    auto withShift = [&](ImGuiKeyChord chord, bool repeat) {
        return Chord{hit(chord, repeat), hit(ImGuiMod_Shift | chord, repeat)};
    };
    const ImGuiKeyChord ctrl = ImGuiMod_Ctrl, shift = ImGuiMod_Shift, alt = ImGuiMod_Alt;
    // growKey already contains Shift, so the grow and shrink chords are asked for directly and not
    // through withShift.
    const ImGuiKeyChord wordKey = mac ? alt : ctrl, growKey = (mac ? ImGuiMod_Super : alt) | shift;

    const Chord up = withShift(ImGuiKey_UpArrow, true), down = withShift(ImGuiKey_DownArrow, true);
    const bool shrink = hit(growKey | ImGuiKey_LeftArrow, false), grow = hit(growKey | ImGuiKey_RightArrow, false);
    const Chord left = withShift(ImGuiKey_LeftArrow, true), wordLeft = withShift(wordKey | ImGuiKey_LeftArrow, true);
    const Chord right = withShift(ImGuiKey_RightArrow, true), wordRight = withShift(wordKey | ImGuiKey_RightArrow, true);
    const Chord pageUp = withShift(ImGuiKey_PageUp, true), pageDown = withShift(ImGuiKey_PageDown, true);
    const Chord top = {either(hit(ctrl | ImGuiKey_UpArrow, false), hit(ctrl | ImGuiKey_Home, false)),
                       either(hit(ctrl | shift | ImGuiKey_UpArrow, false), hit(ctrl | shift | ImGuiKey_Home, false))};
    const Chord bottom = {either(hit(ctrl | ImGuiKey_DownArrow, false), hit(ctrl | ImGuiKey_End, false)),
                          either(hit(ctrl | shift | ImGuiKey_DownArrow, false), hit(ctrl | shift | ImGuiKey_End, false))};
    const Chord home = withShift(ImGuiKey_Home, false), end = withShift(ImGuiKey_End, false);
    const bool selectAllKey = hit(ctrl | ImGuiKey_A, false);
    const bool nextOccurrence = hit(ctrl | ImGuiKey_D, false);
    const bool nextWholeWord = either(hit(ctrl | alt | ImGuiKey_D, false), hit(ctrl | alt | ImGuiKey_L, false));
    const bool allOccurrences = hit(ctrl | shift | ImGuiKey_D, false);
    const bool allWholeWords = hit(ctrl | shift | alt | ImGuiKey_D, false);
    const bool cutKey = either(hit(ctrl | ImGuiKey_X, false), hit(ctrl | ImGuiKey_Delete, false));
    const bool copyKey = either(hit(ctrl | ImGuiKey_C, false), hit(ctrl | ImGuiKey_Insert, false));
    const bool pasteKey = hit(ctrl | ImGuiKey_V, true);
    const bool undoKey = hit(ctrl | ImGuiKey_Z, true);
    const bool redoKey = either(hit(ctrl | shift | ImGuiKey_Z, true), hit(ctrl | ImGuiKey_Y, true));
    // In these two the shifted member stands for Alt, not Shift; it is handed to deleteForward and
    // deleteBackward as their argument.
    const Chord del = {hit(ImGuiKey_Delete, true), hit(alt | ImGuiKey_Delete, true)};
    const Chord backspace = {hit(ImGuiKey_Backspace, true), hit(alt | ImGuiKey_Backspace, true)};
    const bool deleteLinesKey = hit(ctrl | shift | ImGuiKey_K, false);
    const bool unindentKey = hit(ctrl | ImGuiKey_LeftBracket, true), indentKey = hit(ctrl | ImGuiKey_RightBracket, true);
    const bool linesUp = hit(alt | ImGuiKey_UpArrow, false), linesDown = hit(alt | ImGuiKey_DownArrow, false);
    const bool commentKey = either(hit(ctrl | ImGuiKey_Slash, false), hit(ctrl | ImGuiKey_L, false));
    const bool findKey = hit(ctrl | ImGuiKey_F, false), findAllKey = hit(ctrl | shift | ImGuiKey_F, false);
    const bool findNextKey = hit(ctrl | ImGuiKey_G, true);
    // This chord comes from the configuration and may equal one of the fixed ones. The chain below
    // then decides, and the command that stands earlier wins.
    const bool completeKey = hit(autoComplete.config.shortcut, false);
    const bool insertKey = hit(ImGuiKey_Insert, false);
    const bool enter = either(hit(ImGuiKey_Enter, true), hit(ImGuiKey_KeypadEnter, true));
    const bool ctrlEnter = either(hit(ctrl | ImGuiKey_Enter, true), hit(ctrl | ImGuiKey_KeypadEnter, true));
    const bool shiftEnter = either(hit(shift | ImGuiKey_Enter, true), hit(shift | ImGuiKey_KeypadEnter, true));
    const bool tab = hit(ImGuiKey_Tab, true), shiftTab = hit(shift | ImGuiKey_Tab, true);
    const bool escape = hit(ImGuiKey_Escape, false);

    // Keys the open autocomplete popup takes for itself.
    if (autoComplete.open) {
        // Asked by key and not by chord, so Return counts here with modifiers held too.
        const bool returnKey = ImGui::IsKeyPressed(ImGuiKey_Enter) || ImGui::IsKeyPressed(ImGuiKey_KeypadEnter);
        const bool popupKey = ImGui::IsKeyPressed(ImGuiKey_Tab) || returnKey ||
                              ImGui::IsKeyPressed(ImGuiKey_UpArrow) || ImGui::IsKeyPressed(ImGuiKey_DownArrow);
        if (returnKey && autoComplete.acceptChangesNothing(document)) {
            // Taking the suggestion would change nothing (the word is typed
            // whole), so Return is a new line, and the list goes.
            autoComplete.closeRequested = true;
        } else if (popupKey) {
            // The popup has these keys to itself while it has something to show or is meant to
            // stay open. Leaving here also skips the typed characters and the input method, but
            // not the chords, which have all been asked for above. With an empty list the popup
            // closes and the key does its usual work below.
            if (!autoComplete.state.suggestions.empty() || autoComplete.state.keepOpenWhenEmpty)
                return;
            autoComplete.closeRequested = true;
        }
    }

    // A page is two rows short of the visible span, so some text stays in sight. Rows 10 to 40
    // give 40 - 12 = 28. The inner min keeps the unsigned subtraction from going below zero: rows
    // 0 to 1 give 0, which max raises to 1.
    const size_t page = std::max<size_t>(1, geometry.lastVisibleRow - std::min(geometry.lastVisibleRow, geometry.firstVisibleRow + 2));
    const bool selection = cursors.currentHasSelection();
    const bool editable = !readOnly;
    // One chain, so a frame runs one command at most and the order settles ties. A command whose
    // condition fails, such as an edit when read-only, lets the test go on to the next branch.
    if (up.any())
        moveUp(1, up.shifted);
    else if (down.any())
        moveDown(1, down.shifted);
    else if (shrink)
        shrinkSelection();
    else if (grow)
        growSelection();
    else if (left.any())
        moveLeft(left.shifted, false);
    else if (wordLeft.any())
        moveLeft(wordLeft.shifted, true);
    else if (right.any())
        moveRight(right.shifted, false);
    else if (wordRight.any())
        moveRight(wordRight.shifted, true);
    else if (pageUp.any())
        moveUp(page, pageUp.shifted);
    else if (pageDown.any())
        moveDown(page, pageDown.shifted);
    else if (top.any())
        moveTo({0, 0}, top.shifted);
    else if (bottom.any())
        moveToEnd(bottom.shifted);
    else if (home.any())
        moveToLineStart(home.shifted);
    else if (end.any())
        moveToLineEnd(end.shifted);
    else if (selectAllKey)
        selectAll();
    else if (nextOccurrence && selection)
        addNextOccurrence(false);
    else if (nextWholeWord && selection)
        addNextOccurrence(true);
    else if (allOccurrences && selection)
        selectAllOccurrences(false);
    else if (allWholeWords && selection)
        selectAllOccurrences(true);
    else if (cutKey && editable)
        cut();
    else if (copyKey)
        copy();
    else if (pasteKey && editable)
        paste();
    else if (undoKey && editable)
        undo();
    else if (redoKey && editable)
        redo();
    else if (del.any() && editable)
        deleteForward(del.shifted);
    else if (backspace.any() && editable)
        deleteBackward(backspace.shifted);
    else if (deleteLinesKey && editable)
        deleteLines();
    else if (unindentKey && editable)
        unindentLines();
    else if (indentKey && editable)
        indentLines();
    else if (linesUp && editable)
        moveLinesUp();
    else if (linesDown && editable)
        moveLinesDown();
    else if (commentKey && editable && language_)
        toggleLineComments();
    else if (findKey && findReplaceEnabled) {
        // The popup closes only later, so one focus request might be lost to it. The second makes
        // drawFindReplace ask for the field again in its next drawing.
        if (autoComplete.open) {
            autoComplete.closeRequested = true;
            secondFindFieldFocusRequest = true;
        }
        openFindReplace();
    } else if (findAllKey && findReplaceEnabled)
        findAllFromPanel();
    else if (findNextKey && findReplaceEnabled)
        findNextFromPanel();
    else if (completeKey && editable)
        startAutoComplete(true);
    else if (insertKey)
        overwrite = !overwrite;
    else if (enter && editable)
        typeCharacter(u'\n');
    else if (ctrlEnter && editable)
        insertLineBelow();
    else if (shiftEnter && editable)
        insertLineAbove();
    else if (tab && editable) {
        // A selection at any cursor, not just the current one, turns Tab into an indent of the
        // lines.
        if (cursors.anySelection())
            indentLines();
        else
            typeCharacter(u'\t');
    } else if (shiftTab && editable)
        unindentLines();
    else if (escape && (autoComplete.open || findPanelOpen || cursors.cursors.size() > 1)) {
        // Escape takes off one layer at a time: first the popup, then the find panel, then the
        // extra cursors. With all three present it takes three presses.
        if (autoComplete.open) {
            autoComplete.closeRequested = true;
        } else if (findPanelOpen) {
            findPanelOpen = false;
            focusRequest = true;
        } else {
            cursors.keepMain(false);
        }
    }

    // Typed characters; Ctrl without Alt types nothing (Ctrl with Alt is AltGr).
    if (!io.InputQueueCharacters.empty()) {
        if (!readOnly && !(io.KeyCtrl && !io.KeyAlt))
            for (ImWchar c : io.InputQueueCharacters) {
                // Control characters are dropped. A queued TAB, code 9, is among them, as the Tab
                // branch above already types it.
                if (c != u'\n' && c < 32)
                    continue;
                if (c <= 0xFFFF) {
                    typeCharacter(char16_t(c));
                } else {
                    // Beyond the 16-bit glyphs: as the same character pasted.
                    const unsigned u = unsigned(c);
                    // Builds the four bytes of UTF-8 by hand: three bits, then three times six.
                    // U+1F600 becomes F0 9F 98 80. Reached only where ImWchar is 32 bits wide, as
                    // a 16-bit one cannot hold such a value.
                    const char bytes[4] = {char(0xF0 | (u >> 18)), char(0x80 | ((u >> 12) & 0x3F)),
                                           char(0x80 | ((u >> 6) & 0x3F)), char(0x80 | (u & 0x3F))};
                    pasteText(std::string_view(bytes, 4));
                }
            }
        // Emptied even if nothing was typed, so a read-only editor swallows the characters as
        // well.
        io.InputQueueCharacters.resize(0);
    }

    // The input method writes at the main caret.
    if (!readOnly) {
        // If mainIndex lies outside the list the last cursor stands in. This relies on there being
        // at least one.
        const Cursor& c = cursors.mainIndex < cursors.cursors.size() ? cursors.main() : cursors.cursors.back();
        auto [r, column] = rows.rowOf(document, c.end);
        const Geometry& m = geometry;
        ImGuiPlatformImeData& ime = GImGui->PlatformImeData;
        ime.WantVisible = true;
        ime.WantTextInput = true;
        // The position is on the screen: with the text origin at 100, the text starting 40
        // further, column 5 and glyphs 8 wide, x is 100 + 40 + 40 - 1 = 179.
        ime.InputPos = ImVec2(m.textOrigin.x + m.textStart + float(column) * m.glyphWidth - 1,
                              m.textOrigin.y + float(r) * m.lineHeight);
        ime.InputLineHeight = m.lineHeight;
        ime.ViewportId = ImGui::GetCurrentWindow()->Viewport->ID;
    }
    ImGui::SetNextFrameWantCaptureKeyboard(true);
}

// Measured from the window, since the number column does not move when the text is scrolled
// sideways.
bool TextEditor::overLineNumbers(ImVec2 mouse) const
{
    const float x = mouse.x - geometry.windowPos.x;
    return showLineNumbers && x > geometry.lineNumberStart && x < geometry.lineNumberEnd;
}

bool TextEditor::overTextArea(ImVec2 mouse) const
{
    const Geometry& m = geometry;
    const float x = mouse.x - m.textOrigin.x - m.scrollX, y = mouse.y - m.textOrigin.y - m.scrollY;
    return x > m.textStart && x < m.textRightEdge && y >= 0 && y < m.viewHeight;
}

bool TextEditor::overMiniMap(ImVec2 mouse) const
{
    return showMiniMap && mouse.x - geometry.windowPos.x > geometry.miniMapLeft;
}

// Gives two positions for a point: first the glyph under it, for words, brackets and popups, and
// second the place for a caret. Before the glyph size is known it returns two default positions,
// which avoids a division by zero.
std::pair<TextEditor::DocPos, TextEditor::DocPos> TextEditor::hitTest(ImVec2 mouse) const
{
    const Geometry& m = geometry;
    if (m.glyphWidth <= 0 || m.lineHeight <= 0)
        return {{}, {}};
    return rows.hitTest(document, (mouse.x - m.textOrigin.x - m.textStart) / m.glyphWidth,
                        (mouse.y - m.textOrigin.y) / m.lineHeight);
}

// A line from its start to the start of the next (its end when it is the last).
static std::pair<TextEditor::DocPos, TextEditor::DocPos> wholeLine(const TextEditor::Document& d, size_t line)
{
    return {{line, 0}, line + 1 < d.lines.size() ? TextEditor::DocPos{line + 1, 0} : d.lineEnd(line)};
}

void TextEditor::selectLine(size_t line, bool add)
{
    auto [a, b] = wholeLine(document, line);
    if (add) {
        // The old cursor gives up its flag before the new one is added, and currentIndex then
        // moves to the end of the list, so flag and index agree on one current cursor. The same
        // three steps are used wherever a cursor is added.
        cursors.current().current = false;
        cursors.add(a, b);
        cursors.currentIndex = cursors.cursors.size() - 1;
    } else {
        cursors.reset(a, b);
    }
}

// Sorts a press by click count first and by place second. A double or triple click acts only on
// the text; a single one also serves the line numbers and the mini map.
void TextEditor::handleLeftClick(ImVec2 mouse)
{
    const ImGuiIO& io = ImGui::GetIO();
    const float now = float(ImGui::GetTime());
    enum class Kind { single, twice, thrice } kind = Kind::single;
    // A third click counts only where Dear ImGui sees it continue the same
    // clicks (near the first): a quick click elsewhere just places the caret.
    if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
        kind = Kind::twice;
    else if (lastClickTime >= 0 && now - lastClickTime < io.MouseDoubleClickTime &&
             ImGui::GetMouseClickedCount(ImGuiMouseButton_Left) > 2)
        kind = Kind::thrice;
    // After a triple click the time is made negative, which fails the test above, so a fourth
    // quick click is a single one and places the caret.
    lastClickTime = kind == Kind::thrice ? -1 : now;

    const bool onNumbers = overLineNumbers(mouse), onText = !onNumbers && overTextArea(mouse);
    const auto [glyph, caret] = hitTest(mouse);
    const bool shiftDown = ImGui::IsKeyDown(ImGuiMod_Shift);
    const bool addDown = ImGui::IsKeyDown(io.ConfigMacOSXBehaviors ? ImGuiMod_Alt : ImGuiMod_Ctrl);

    if (kind == Kind::thrice) {
        if (onText) {
            auto [a, b] = wholeLine(document, caret.line);
            // Changes the current cursor in place and does not reset the list, so other cursors
            // survive a triple click.
            cursors.current().start = a;
            cursors.current().end = b;
            cursors.current().updated = true;
        }
    } else if (kind == Kind::twice) {
        if (onText) {
            const std::vector<Glyph>& glyphs = document.lines[glyph.line].glyphs;
            // Past the end of the line g is 0, which matches no bracket and also rules out the
            // word selection below.
            const char16_t g = glyph.column < glyphs.size() ? glyphs[glyph.column].codepoint : 0;
            const DocPos after{glyph.line, glyph.column + 1};
            const BracketPair* pair = nullptr;
            if (g == u'{' || g == u'[' || g == u'(') {
                // There is no break, so the last pair that fits wins; that is the innermost one if
                // the pairs stand in the order of their opening. In "f(a(b))", a double click on
                // the bracket at 3 fits both pairs and takes the second, selecting "b", or "(b)"
                // with Shift.
                for (const BracketPair& p : brackets.pairs)
                    if (p.isBracket && p.openPos <= glyph && p.closePos >= after)
                        pair = &p;
                if (pair) {
                    const DocPos closeEnd{pair->closePos.line, pair->closePos.column + 1};
                    if (shiftDown)
                        cursors.reset(pair->openPos, closeEnd);
                    else
                        cursors.reset({pair->openPos.line, pair->openPos.column + 1}, pair->closePos);
                }
            } else if (g == u'}' || g == u']' || g == u')') {
                // On a closing bracket the brackets are part of the selection with or without
                // Shift. At column 5 of "f(a(b))" columns 3 to 6 are selected.
                for (const BracketPair& p : brackets.pairs)
                    if (p.isBracket && p.openPos < glyph && p.closePos >= glyph)
                        pair = &p;
                if (pair)
                    cursors.reset(pair->openPos, {pair->closePos.line, pair->closePos.column + 1});
            }
            const float column = (mouse.x - geometry.textOrigin.x - geometry.textStart) / geometry.glyphWidth;
            const size_t r = size_t(std::max(0.f, (mouse.y - geometry.textOrigin.y) / geometry.lineHeight));
            // Judged from the raw mouse position, because hitTest still names a place in the
            // document for a click in the blank space beside or below the text. Such a click
            // selects no word.
            const bool beyondEnd = r >= rows.rows.size() || column > float(rows.rows[r].width);
            if (!pair && !beyondEnd && g) {
                Cursor& c = cursors.current();
                // Searches back from behind the glyph and forward from before it, so the clicked
                // glyph lies between the two starting points. A bracket without a pair comes here
                // too.
                c.start = document.findWordStart(after, false);
                c.end = document.findWordEnd(glyph, false);
                c.updated = true;
            }
        }
    } else if (onNumbers) {
        const size_t line = caret.line;
        if (shiftDown) {
            Cursor& c = cursors.current();
            c.end = c.end < c.start ? DocPos{line, 0} : wholeLine(document, line).second;
            c.updated = true;
        } else {
            selectLine(line, addDown);
        }
    } else if (onText) {
        if (shiftDown) {
            cursors.extendTo(caret);
        } else if (addDown) {
            cursors.current().current = false;
            cursors.add(caret);
            cursors.currentIndex = cursors.cursors.size() - 1;
        } else {
            cursors.reset(caret);
        }
    } else if (overMiniMap(mouse) && ImGui::GetCurrentWindow()->ScrollbarY) {
        const float rowHeight = 3 * geometry.dpiScale;
        // Each row of the mini map is three pixels high, scaled by the DPI. At scale 1, a click 90
        // pixels down with miniMapFirstRow at 100 means row 130.
        const size_t r = size_t(std::max(0.f, (mouse.y - geometry.windowPos.y) / rowHeight)) + miniMapFirstRow;
        // Outside the rows in view a click jumps to that line, or does nothing below the last row.
        // Inside them it starts a drag, noting the mouse and the scroll for processMouse to reckon
        // from.
        if (r < geometry.firstVisibleRow || r > geometry.lastVisibleRow) {
            if (r < rows.rows.size())
                scrollToLine(size_t(rows.rows[r].line), 1, 0);
        } else {
            miniMapDrag = true;
            miniMapDragStartY = mouse.y;
            miniMapDragStartScroll = ImGui::GetScrollY();
        }
        // Leaves before makeCursorVisible, which would scroll back to the caret.
        return;
    }

    if (onNumbers || onText) {
        if (autoComplete.open)
            autoComplete.closeRequested = true;
        makeCursorVisible();
    }
}

void TextEditor::handleHover(ImVec2 mouse)
{
    // The autocomplete popup keeps the place while it is open: opening the
    // hover popup beside it would close it.
    if (!hoverCallback || !geometry.measured || autoComplete.open || autoComplete.pending)
        return;
    const Geometry& m = geometry;
    const float y = mouse.y - m.textOrigin.y;
    // The first test is against the top of the document, the second against the bottom of the
    // view.
    if (y < 0 || mouse.y - m.textOrigin.y - m.scrollY >= m.viewHeight)
        return;
    const size_t r = size_t(y / m.lineHeight);
    const float column = (mouse.x - m.textOrigin.x - m.textStart) / m.glyphWidth;
    if (r >= rows.rows.size() || column < 0 || column >= float(rows.rows[r].width))
        return;
    DocPos start = hitTest(mouse).first;
    const std::vector<Glyph>& glyphs = document.lines[start.line].glyphs;
    if (start.column >= glyphs.size())
        return;
    // Goes back to the first letter, so that any place in a word gives the same popupPosition and
    // the same point for the popup.
    if (isWordChar(glyphs[start.column].codepoint))
        while (start.column > 0 && isWordChar(glyphs[start.column - 1].codepoint))
            start.column--;
    popupPosition = start;
    auto [row, rowColumn] = rows.rowOf(document, start);
    hoverPopupPoint = ImVec2(m.textStart + m.textOrigin.x + float(rowColumn) * m.glyphWidth,
                             m.textOrigin.y + float(row) * m.lineHeight);
    // This runs in each frame in which the mouse rests on the text, so the popup is opened only if
    // it is not open yet.
    if (!ImGui::IsPopupOpen("TextHoverPopup"))
        ImGui::OpenPopup("TextHoverPopup");
}

// The stages stand in order of priority, and one that takes the mouse returns, so a pan, an
// automatic scroll or a drag keeps the later ones from acting in the same frame.
void TextEditor::processMouse()
{
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 mouse = io.MousePos;
    const Geometry& m = geometry;
    const float g = m.glyphWidth, h = m.lineHeight;

    // 1. A middle-button drag pans: the text follows the mouse, and keeps
    // moving while the mouse stays in a margin.
    if (!(middleButtonPans && ImGui::IsMouseDown(ImGuiMouseButton_Middle)))
        panArmed = false;
    if (panArmed && ImGui::IsMouseDragging(ImGuiMouseButton_Middle)) {
        const ImVec2 moved = ImGui::GetMouseDragDelta(ImGuiMouseButton_Middle);
        const float x = mouse.x - m.windowPos.x, y = mouse.y - m.windowPos.y;
        // In a margin the speed grows with the distance from its inner edge: 15 times that
        // distance per second. Ten pixels into it at 60 frames a second scrolls 2.5 pixels a
        // frame. The margins are four glyphs wide and two lines high.
        const float dx = io.DeltaTime * 15, left = m.textStart + 4 * g, right = m.viewWidth - 4 * g;
        const float top = 2 * h, bottom = m.viewHeight - 2 * h;
        float sx = m.scrollX, sy = m.scrollY;
        if (x < left)
            sx += (left - x) * dx;
        else if (x > right)
            sx -= (x - right) * dx;
        else
            sx -= moved.x;
        if (y < top)
            sy += (top - y) * dx;
        else if (y > bottom)
            sy -= (y - bottom) * dx;
        else
            sy -= moved.y;
        ImGui::SetScrollX(std::max(0.f, sx));
        ImGui::SetScrollY(std::max(0.f, sy));
        // The scroll above is changed by the distance moved, so it must start from zero each
        // frame; otherwise earlier movement would be added again.
        ImGui::ResetMouseDragDelta(ImGuiMouseButton_Middle);
        return;
    }

    // 2. Automatic scrolling towards the mouse, with a dead zone of one glyph width.
    if (autoScroll) {
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Middle) ||
            ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
            // The click that ends automatic scrolling is used up here and neither moves the caret
            // nor opens a menu.
            autoScroll = false;
            return;
        }
        // With glyphs 8 wide, an offset of 20 becomes 12, one of -20 becomes -12 and one of -5
        // becomes 0. At five times the result per second, 12 scrolls 60 pixels a second.
        auto dead = [g](float d) { return d > 0 ? std::max(0.f, d - g) : std::min(0.f, d + g); };
        const float ox = dead(mouse.x - autoScrollStart.x), oy = dead(mouse.y - autoScrollStart.y);
        ImGui::SetScrollX(std::max(0.f, m.scrollX + 5 * ox * io.DeltaTime));
        ImGui::SetScrollY(std::max(0.f, m.scrollY + 5 * oy * io.DeltaTime));
        return;
    }

    // 3. A left drag scrolls by the mini map or extends the selection.
    if (ImGui::IsMouseDown(ImGuiMouseButton_Left) && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
        if (miniMapDrag) {
            const float content = contentSize.y, view = m.viewHeight;
            // Reckoned from the start of the drag, so rounding does not add up. With content 5000
            // high in a view of 500, ten pixels of mouse scroll 100 pixels of text. The max guards
            // against a view without height.
            float y = miniMapDragStartScroll + (mouse.y - miniMapDragStartY) * content / std::max(1.f, view);
            y = std::clamp(y, 0.f, std::max(0.f, content - view));
            ImGui::SetScrollY(y);
        } else if (selecting) {
            Cursor& c = cursors.current();
            const DocPos was = c.end;
            if (overLineNumbers(mouse)) {
                const size_t line = hitTest(mouse).second.line;
                // The end from the frame before tells which way the selection runs, by the same
                // rule as a click with Shift on the numbers.
                c.end = c.end < c.start ? DocPos{line, 0} : wholeLine(document, line).second;
            } else if (overTextArea(mouse)) {
                c.end = hitTest(mouse).second;
            }
            // Over neither the numbers nor the text the end stays where it was. The view is
            // brought to the caret only when the end has moved.
            if (c.end != was) {
                c.updated = true;
                makeCursorVisible();
            }
        }
        return;
    }

    // 4. The left button let go.
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) {
        miniMapDrag = false;
        selecting = false;
        return;
    }

    // Asked only after the drags and the release, so that both still work once the mouse has left
    // the window.
    if (!ImGui::IsWindowHovered())
        return;
    if (ImGui::IsWindowFocused() && overTextArea(mouse))
        ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Middle)) {
        if (middleButtonPans) {
            // Only arms the pan. Scrolling begins above once Dear ImGui counts the movement as a
            // drag.
            panArmed = true;
        } else {
            autoScroll = true;
            autoScrollStart = mouse;
        }
    } else if (ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
        if (overLineNumbers(mouse)) {
            if (lineNumberContextMenuCallback) {
                // Kept at the moment of the click, since the mouse will have moved on while the
                // menu is open.
                popupPosition = hitTest(mouse).first;
                ImGui::OpenPopup("LineNumberContextMenu");
            }
        } else if (overTextArea(mouse) && textContextMenuCallback) {
            popupPosition = hitTest(mouse).first;
            ImGui::OpenPopup("TextContextMenu");
        }
    } else if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        // A later drag extends the selection only if the press began on the text or the line
        // numbers. Set before handleLeftClick, which decides by itself about the mini map.
        selecting = overTextArea(mouse) || overLineNumbers(mouse);
        handleLeftClick(mouse);
    } else {
        handleHover(mouse);
    }
    // Reached while a button is held but not yet dragged with the left one, as those frames have
    // returned above. The cursors that a click has just set or added are put in order here.
    if (ImGui::IsMouseDown(ImGuiMouseButton_Left) || ImGui::IsMouseDown(ImGuiMouseButton_Right)) {
        cursors.normalize(document);
        verticalMove = false;
    }
}

} // namespace qv
