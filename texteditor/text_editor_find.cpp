// Find and replace: the searches that put cursors on matches, and the panel
// that floats over the top right corner of the text.
#include <algorithm>
#include <cmath>

#include "imgui.h"
#include "imgui_internal.h"
#include "imgui_stdlib.h"
#include "texteditor/text_editor.h"

namespace qv {

// Seeds the search field before showing the panel. A selection within one line is taken as it
// stands, a bare caret takes the word at it, and a selection over several lines leaves the former
// search text. The panel itself appears when drawFindReplace next runs, which also uses up the
// focus request.
void TextEditor::openFindReplace()
{
    const Cursor& c = cursors.main();
    if (c.hasSelection()) {
        if (c.start.line == c.end.line)
            findText = document.getText(c.lower(), c.upper());
    } else {
        auto [a, b] = document.getWordAt(c.end, true);
        if (a != b)
            findText = document.getText(a, b);
    }
    findPanelOpen = true;
    findFieldFocusRequest = true;
}

// Searching from the upper end of the current cursor passes over a match that is already selected,
// so repeated calls walk through the text. A hit replaces all cursors with one.
void TextEditor::findNext(std::string_view text, bool caseSensitive, bool wholeWord)
{
    if (auto match = document.findText(cursors.current().upper(), text, caseSensitive, wholeWord)) {
        cursors.reset(match->first, match->second);
        makeCursorVisible();
    } else {
        cursors.keepMain(true);
    }
}

void TextEditor::findAll(std::string_view text, bool caseSensitive, bool wholeWord)
{
    const auto first = document.findText({0, 0}, text, caseSensitive, wholeWord);
    if (!first) {
        cursors.keepMain(true);
        return;
    }
    cursors.reset(first->first, first->second);
    // Each search starts at the cursor added last, which is why currentIndex has to follow it. In
    // "ab ab" a search for "ab" takes columns 0 to 2, then 3 to 5, then comes back to 0 to 2 and
    // stops.
    while (auto match = document.findText(cursors.current().upper(), text, caseSensitive, wholeWord)) {
        // The search wraps at the end of the text, so without the first test the loop would never
        // end. An empty match would not move the starting point on, so it ends the loop as well.
        if (*match == *first || match->first == match->second)
            break; // wrapped round to the first
        cursors.current().current = false;
        cursors.add(match->first, match->second);
        cursors.currentIndex = cursors.cursors.size() - 1;
    }
}

void TextEditor::findNextFromPanel()
{
    if (findText.empty())
        return;
    findNext(findText, findCaseSensitive, findWholeWord);
    // Both flags are needed: one asks for focus on the text, the other withdraws a request that
    // would put it back in the find field at the next drawing.
    focusRequest = true;
    findFieldFocusRequest = false;
}

void TextEditor::findAllFromPanel()
{
    if (findText.empty())
        return;
    findAll(findText, findCaseSensitive, findWholeWord);
    focusRequest = true;
    findFieldFocusRequest = false;
}

void TextEditor::addNextOccurrence(bool wholeWord)
{
    const Cursor& c = cursors.current();
    if (!c.hasSelection())
        return;
    const std::string text = document.getText(c.lower(), c.upper());
    // The reference c is read here for the last time, before add grows the list it points into.
    // Case counts, since the text looked for is the selection itself.
    if (auto match = document.findText(c.upper(), text, true, wholeWord)) {
        cursors.current().current = false;
        cursors.add(match->first, match->second);
        cursors.currentIndex = cursors.cursors.size() - 1;
    }
}

void TextEditor::selectAllOccurrences(bool wholeWord)
{
    const Cursor& c = cursors.current();
    if (!c.hasSelection())
        return;
    findAll(document.getText(c.lower(), c.upper()), true, wholeWord);
}

// Puts text in place of the current cursor's selection, or just inserts it at a bare caret.
// Replacing columns 4 to 7 with "horse" deletes back to column 4, inserts five characters and
// leaves the caret at 9.
void TextEditor::replaceSelection(std::string_view text)
{
    auto t = startTransaction(true);
    const size_t i = cursors.currentIndex;
    // Copies, because the cursor may be moved by the shifts below while a and b must still name
    // the range as it was.
    const DocPos a = cursors.cursors[i].lower(), b = cursors.cursors[i].upper();
    if (a != b) {
        deleteText(t, a, b);
        // Each change to the text is followed at once by its shift, so that the cursors fit the
        // document again before the next change is made.
        shiftAfterDeletion(i, a, b);
    }
    const DocPos end = insertText(t, a, text);
    shiftAfterInsertion(i, a, end);
    cursors.cursors[i].start = cursors.cursors[i].end = end;
    cursors.cursors[i].updated = true;
    endTransaction(t);
}

bool TextEditor::toggleButton(const char* label, bool& flag, ImVec2 size)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec4 on = style.Colors[ImGuiCol_ButtonActive], off = style.Colors[ImGuiCol_TableBorderLight];
    ImGui::PushStyleColor(ImGuiCol_Button, flag ? on : off);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, flag ? on : off);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, flag ? off : on);
    ImGui::Button(label, size);
    // The flag turns on the press, not on the release that Button reports. The colours above were
    // chosen from the old value, so the new state shows from the next frame.
    const bool flipped = ImGui::IsItemHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    if (flipped)
        flag = !flag;
    ImGui::PopStyleColor(3);
    return flipped;
}

void TextEditor::drawFindReplace()
{
    if (!findPanelOpen)
        return;
    // Kept and restored at the end, so that the floating panel does not move the place where the
    // caller goes on drawing.
    const ImVec2 layout = ImGui::GetCursorScreenPos();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6, 4));
    const ImGuiStyle& style = ImGui::GetStyle();
    // Read after the push above: style refers to the live style, so s is 6 here, and the widths
    // below count on the same gap that SameLine will use.
    const float s = style.ItemSpacing.x;
    auto labelWidth = [](const std::string& label) { return std::ceil(ImGui::CalcTextSize(label.c_str()).x); };
    const float W = 250 * style.FontScaleDpi;
    // Buttons in the same column share a width, the wider label deciding: label 0 stands over 2,
    // and 1 over 3. When read-only there is no second row, so its labels do not count.
    float f = labelWidth(findButtonLabels[0]) + 2 * s, m = labelWidth(findButtonLabels[1]) + 2 * s;
    if (!readOnly) {
        f = std::max(f, labelWidth(findButtonLabels[2]) + 2 * s);
        m = std::max(m, labelWidth(findButtonLabels[3]) + 2 * s);
    }
    const float u = labelWidth("Aa") + 2 * s;
    const float rowHeight = 2 * style.FramePadding.y + ImGui::GetFontSize();
    // Six items stand in the first row, the field, two labelled buttons and three small ones,
    // hence three times u and five gaps.
    const float width = 2 * style.WindowPadding.x + 2 * style.ChildBorderSize + W + f + m + 3 * u + 5 * s;
    const float height = rowHeight + 2 * style.WindowPadding.y + 2 * style.ChildBorderSize +
                         (readOnly ? 0 : rowHeight + style.ItemSpacing.y);

    ImGuiWindow* editor = ImGui::GetCurrentWindow();
    // Measured from the window and not from its contents, so the panel stays put while the text
    // scrolls. With a window 1000 wide at 0, a mini map of 100, a scroll bar of 14, a panel of 400
    // and a gap of 6, x is 480.
    const float x = editor->Pos.x + editor->Size.x - (showMiniMap ? geometry.miniMapWidth : 0) -
                    (editor->ScrollbarY ? style.ScrollbarSize : 0) - width - s;
    ImGui::SetCursorScreenPos(ImVec2(x, editor->Pos.y + 2 * style.ItemSpacing.y));
    ImGui::SetNextWindowBgAlpha(0.75f);
    auto backToTheText = [this] {
        focusRequest = true;
        findFieldFocusRequest = false;
    };
    if (ImGui::BeginChild("find-replace", ImVec2(width, height), ImGuiChildFlags_Borders)) {
        // SetKeyboardFocusHere acts on the next item, so this must stay right before the field.
        // Only one request is used per drawing; with both set, the field takes the focus in two
        // drawings running.
        if (findFieldFocusRequest) {
            ImGui::SetKeyboardFocusHere();
            findFieldFocusRequest = false;
        } else if (secondFindFieldFocusRequest) {
            ImGui::SetKeyboardFocusHere();
            secondFindFieldFocusRequest = false;
        }
        ImGui::SetNextItemWidth(W);
        if (ImGui::InputText("###find", &findText, ImGuiInputTextFlags_AutoSelectAll | ImGuiInputTextFlags_NoUndoRedo)) {
            // The search follows the typing, each time from the start of the text.
            if (findText.empty()) {
                cursors.reset({0, 0});
            } else if (auto match = document.findText({0, 0}, findText, findCaseSensitive, findWholeWord)) {
                cursors.reset(match->first, match->second);
                makeCursorVisible();
            } else {
                cursors.keepMain(true);
            }
        }
        // Refers to the item drawn last, so nothing may come between this and the field. Leaving
        // the field by a click elsewhere gives neither key, and the panel stays as it is.
        if (ImGui::IsItemDeactivated()) {
            if (ImGui::IsKeyPressed(ImGuiKey_Escape)) {
                findPanelOpen = false;
                backToTheText();
            } else if (ImGui::IsKeyPressed(ImGuiKey_Enter) || ImGui::IsKeyPressed(ImGuiKey_KeypadEnter)) {
                backToTheText();
            }
        }
        ImGui::SameLine();
        ImGui::BeginDisabled(findText.empty());
        if (ImGui::Button(findButtonLabels[0].c_str(), ImVec2(f, 0)))
            findNextFromPanel();
        ImGui::SameLine();
        if (ImGui::Button(findButtonLabels[1].c_str(), ImVec2(m, 0)))
            findAllFromPanel();
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (toggleButton("Aa", findCaseSensitive, ImVec2(u, 0)))
            findNextFromPanel();
        ImGui::SameLine();
        if (toggleButton("[]", findWholeWord, ImVec2(u, 0)))
            findNextFromPanel();
        ImGui::SameLine();
        if (ImGui::Button("x", ImVec2(u, 0))) {
            findPanelOpen = false;
            backToTheText();
        }

        if (!readOnly) {
            ImGui::SetNextItemWidth(W);
            ImGui::InputText("###replace", &replaceText, ImGuiInputTextFlags_NoUndoRedo);
            ImGui::SameLine();
            ImGui::BeginDisabled(findText.empty() || replaceText.empty());
            if (ImGui::Button(findButtonLabels[2].c_str(), ImVec2(f, 0)) && !findText.empty()) {
                // With "cat cat", a caret at the start and "dog" as the replacement, one press
                // selects columns 0 to 3, replaces them and moves on to select 4 to 7.
                if (!cursors.anySelection())
                    findNext(findText, findCaseSensitive, findWholeWord);
                // Only a selection is replaced: with no match there is nothing to put the text in place of.
                if (cursors.currentHasSelection())
                    replaceSelection(replaceText);
                // Goes on from the caret behind the new text, so a replacement that contains the
                // search text is not the first thing found again.
                findNext(findText, findCaseSensitive, findWholeWord);
                backToTheText();
            }
            ImGui::SameLine();
            if (ImGui::Button(findButtonLabels[3].c_str(), ImVec2(m, 0)) && !findText.empty()) {
                // Without a match findAll leaves a bare caret, where nothing is to be replaced.
                if (document.findText({0, 0}, findText, findCaseSensitive, findWholeWord)) {
                    findAll(findText, findCaseSensitive, findWholeWord);
                    // All matches are selected by now, so a single insertion at the cursors
                    // replaces them within one transaction.
                    auto t = startTransaction(true);
                    insertTextAtCursors(t, replaceText);
                    endTransaction(t);
                }
                backToTheText();
            }
            ImGui::EndDisabled();
        }

        // While the panel has the focus, processKeyboard returns early and does not see this
        // chord, so it is handled here too. The focus is taken off the field before the text asks
        // for it.
        if (ImGui::IsWindowFocused() && !findText.empty() && ImGui::IsKeyChordPressed(ImGuiMod_Ctrl | ImGuiKey_G)) {
            ImGui::SetWindowFocus(nullptr);
            findNextFromPanel();
        }
    }
    // Dear ImGui wants EndChild whatever BeginChild returned, so it stands outside the if.
    ImGui::EndChild();
    ImGui::PopStyleVar();
    ImGui::SetCursorScreenPos(layout);
}

} // namespace qv
