/*
 * Runs the completion popup of the text editor, from a delayed trigger to an accepted choice.
 * start() notes the caret and a deadline; render(), called for each frame, waits for it, finds the
 * start of the word, describes the place in state and lets the configured provider write the
 * suggestions there. While the popup is open, a caret that moves within the word asks again, and
 * one that leaves it closes the popup. Accepting changes no text here: render() returns true, and
 * replacedRange() gives the span the choice stands for.
 */
#include "texteditor/autocomplete.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "imgui_internal.h"
#include "texteditor/chars.h"
#include "texteditor/language.h"
#include "texteditor/row_layout.h"

namespace qv::texteditor {

// A tick is 100 nanoseconds, so a second has 10,000,000 and a millisecond 10,000.
int64_t systemTicks()
{
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Calling this again before the deadline replaces both position and deadline, so the wait begins
// anew. A delay of 250 ms adds 2,500,000 ticks.
void AutoCompleter::start(const Cursors& cursors)
{
    pending = true;
    triggerPosition = cursors.current().upper();
    deadline = systemTicks() + int64_t(config.delayMs) * 10000;
}

// The line must exist and the column must not pass its end, since the glyph before it is read
// unchecked. Without a word character there, the position comes back unchanged.
DocPos AutoCompleter::findWordStart(const Document& document, DocPos at)
{
    const std::vector<Glyph>& glyphs = document.lines[at.line].glyphs;
    while (at.column > 0 && isWordChar(glyphs[at.column - 1].codepoint))
        at.column--;
    return at;
}

// The end is found in the text as it is now, not taken from the caret. With the caret after "pri"
// in "print" the range covers the whole word, while the search term is just "pri".
std::pair<DocPos, DocPos> AutoCompleter::replacedRange(const Document& document) const
{
    // A document always has a line; edits may have shortened it under the word.
    DocPos start = wordStart.line < document.lines.size() ? wordStart : document.endPos();
    const std::vector<Glyph>& glyphs = document.lines[start.line].glyphs;
    start.column = std::min(start.column, glyphs.size());
    DocPos end = start;
    while (end.column < glyphs.size() && isWordChar(glyphs[end.column].codepoint))
        end.column++;
    return {start, end};
}

bool AutoCompleter::acceptChangesNothing(const Document& document) const
{
    if (selected >= state.suggestions.size())
        return false;
    auto [start, end] = replacedRange(document);
    return document.getText(start, end) == state.suggestions[selected];
}

// The flags come from the colour of the glyph before the caret. At column 0 there is none, so the
// line's colouring state decides. They are cleared first, as state lives on between calls.
void AutoCompleter::fill(const Document& document, const Language* language)
{
    state.searchTerm = document.getText(wordStart, triggerPosition);
    state.wordStart = wordStart;
    state.position = triggerPosition;
    state.language = language;
    state.userData = config.userData;
    const Line& line = document.lines[triggerPosition.line];
    state.inIdentifier = state.inNumber = state.inComment = state.inString = false;
    if (triggerPosition.column == 0) {
        // The line's colouring state says whether it starts inside a comment or a string.
        state.inComment = line.colourState >= 1 && line.colourState <= 8;
        state.inString = line.colourState >= 9 && line.colourState <= 20;
    } else if (triggerPosition.column <= line.size()) {
        const uint8_t colour = line.glyphs[triggerPosition.column - 1].colour;
        state.inIdentifier = colour == palette::identifier || colour == palette::knownIdentifier;
        state.inNumber = colour == palette::number;
        state.inComment = colour == palette::comment;
        state.inString = colour == palette::string;
    }
}

// Clearing first means that without a provider the list is empty, not stale. The selection returns
// to the first row, as an old index means nothing in a new list.
void AutoCompleter::ask()
{
    state.suggestions.clear();
    if (config.provider)
        config.provider(state);
    selected = 0;
}

bool AutoCompleter::render(const Document& document, const Cursors& cursors, const RowLayout& rows,
                           const Language* language, ImVec2 textOrigin, ImVec2 glyphSize)
{
    if (!enabled)
        return false;
    const char* const id = "AutoCompleteContextMenu";
    if (pending && systemTicks() > deadline) {
        pending = false;
        // Edits meanwhile may have shortened the text under the trigger.
        if (triggerPosition.line < document.lines.size()) {
            triggerPosition.column = std::min(triggerPosition.column, document.lines[triggerPosition.line].size());
            wordStart = findWordStart(document, triggerPosition);
            fill(document, language);
            // In a comment or string that isn't allowed nothing opens, and the trigger is spent,
            // since pending is already false.
            if (!(state.inComment && !config.allowInComments) && !(state.inString && !config.allowInStrings)) {
                ask();
                ImGui::OpenPopup(id);
                open = true;
            }
        }
    }
    if (!open)
        return false;

    // Follow the caret while it stays in the word.
    const DocPos caret = cursors.current().upper();
    if (caret.line != triggerPosition.line) {
        closeRequested = true;
    } else if (caret.column != triggerPosition.column) {
        // The caret is in the same word when scanning back from it ends at the same start. For a
        // word at column 4, a caret at 8 still leads to 4; after a space typed there, the scan
        // from 9 stops at 9 and the popup closes.
        if (findWordStart(document, caret) == wordStart) {
            triggerPosition = caret;
            if (caret != wordStart) {
                fill(document, language);
                ask();
            } else {
                closeRequested = true; // the word was erased
            }
        } else {
            closeRequested = true;
        }
    }

    const std::vector<std::string>& suggestions = state.suggestions;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float rowHeight = 2 * style.FramePadding.y + ImGui::GetFontSize() + style.ItemSpacing.y;
    // An empty list still needs one row, for the text saying so; longer lists scroll after ten.
    const size_t shown = suggestions.empty() ? 1 : std::min<size_t>(suggestions.size(), 10);
    if (suggestions.empty() && !state.keepOpenWhenEmpty && !state.triggeredByShortcut)
        closeRequested = true;
    const auto [row, column] = rows.rowOf(document, triggerPosition);
    ImGui::SetNextWindowPos(ImVec2(textOrigin.x + float(column) * glyphSize.x, textOrigin.y + float(row + 1) * glyphSize.y));
    ImGui::SetNextWindowSize(ImVec2(float(config.popupWidthChars) * glyphSize.x,
                                    float(shown) * rowHeight + 2 * style.WindowPadding.y));
    // Typing must stay with the editor, so the popup takes no focus, and ImGui's own navigation is
    // off because the arrow keys move the selection below.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    if (!ImGui::BeginPopup(id, flags)) {
        // The user interface closed it, by a click elsewhere for instance.
        open = closeRequested = false;
        return false;
    }
    // A popup that doesn't take the focus stays under the window that has it
    // (the script console): brought forward, as the hover help is.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    // Closing waits until here because CloseCurrentPopup acts on the popup now begun. Each return
    // after a successful BeginPopup needs its EndPopup.
    if (closeRequested) {
        ImGui::CloseCurrentPopup();
        open = closeRequested = false;
        ImGui::EndPopup();
        return false;
    }
    if (suggestions.empty()) {
        ImGui::TextUnformatted(config.noSuggestionsText.c_str());
        ImGui::EndPopup();
        return false;
    }

    // The list isn't empty here, so n - 1 can't wrap below zero. With three rows, Up from row 0
    // goes to row 2.
    const size_t n = suggestions.size();
    bool accepted = false, moved = false;
    if (ImGui::IsKeyPressed(ImGuiKey_UpArrow, true)) {
        selected = selected == 0 ? n - 1 : selected - 1;
        moved = true;
    } else if (ImGui::IsKeyPressed(ImGuiKey_DownArrow, true)) {
        selected = selected + 1 >= n ? 0 : selected + 1;
        moved = true;
    } else if (ImGui::IsKeyPressed(ImGuiKey_Tab, true)) {
        accepted = true;
    } else if (ImGui::IsKeyPressed(ImGuiKey_Enter, true) || ImGui::IsKeyPressed(ImGuiKey_KeypadEnter, true)) {
        // The word already reads as the suggestion: Return is the editor's new line.
        if (acceptChangesNothing(document))
            closeRequested = true;
        else
            accepted = true;
    } else if (config.acceptSingleOnShortcut && state.triggeredByShortcut && n == 1) {
        accepted = true;
    }
    selected = std::min<uint64_t>(selected, n - 1);

    ImDrawList* list = ImGui::GetWindowDrawList();
    ImFont* font = ImGui::GetFont();
    const float fontSize = ImGui::GetFontSize();
    // One advance, the width of "#" rounded up, serves for each character, so the text sits on a
    // fixed grid.
    const float advance = std::ceil(font->CalcTextSizeA(fontSize, FLT_MAX, -1.0f, "#").x);
    const std::u16string term = decodeUtf8(state.searchTerm);
    // Only the rows in view are laid out and drawn: a long script offers thousands.
    ImGuiListClipper clipper;
    // The clipper's step must match what a row takes up: the button's height plus the spacing
    // ImGui adds after it.
    clipper.Begin(int(n), rowHeight + style.ItemSpacing.y);
    if (moved)
        clipper.IncludeItemByIndex(int(selected)); // its row scrolls into view below
    while (clipper.Step()) {
        for (size_t i = size_t(clipper.DisplayStart); i < size_t(clipper.DisplayEnd); i++) {
            // The buttons share one label, so the index is what tells their ids apart.
            ImGui::PushID(int(i));
            const ImVec2 p = ImGui::GetCursorScreenPos();
            const ImVec2 size(ImGui::GetContentRegionAvail().x, rowHeight);
            if (ImGui::InvisibleButton("suggestion", size)) {
                selected = i;
                accepted = true;
            }
            if (i == selected)
                list->AddRectFilled(p, ImVec2(p.x + size.x, p.y + size.y), ImGui::GetColorU32(ImGuiCol_Header));
            // The characters of the search term, in order and whatever their case, stand out.
            float x = p.x + style.FramePadding.x;
            size_t matched = 0;
            // Matching is greedy from the left: for the term "pt", "print" shows its p and its t
            // in the link colour.
            for (char16_t c : decodeUtf8(suggestions[i])) {
                const bool match = matched < term.size() && toLowerChar(c) == toLowerChar(term[matched]);
                matched += match;
                font->RenderChar(list, fontSize, ImVec2(x, p.y + style.FramePadding.y),
                                 ImGui::GetColorU32(match ? ImGuiCol_TextLink : ImGuiCol_Text), ImWchar(c));
                x += advance;
            }
            // Only a key press scrolls to the selection; doing so in each frame would undo
            // scrolling with the mouse.
            if (moved && i == selected)
                ImGui::SetScrollHereY(0.5f);
            ImGui::PopID();
        }
    }
    ImGui::EndPopup();
    // selected and state stay as they are, so the caller can still read the choice when true is
    // returned.
    if (accepted)
        closeRequested = true; // closes in the next frame
    return accepted;
}

} // namespace qv::texteditor
