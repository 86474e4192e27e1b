// Autocomplete: the editor finds the word at the caret, asks its owner for
// suggestions after a short delay and shows them in a popup under the caret.
// Filtering and sorting are the owner's.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "imgui.h"
#include "texteditor/cursors.h"
#include "texteditor/document.h"

namespace qv::texteditor {

struct Language;
struct RowLayout;

// What the owner's provider is told, and what it fills in.
struct AutoCompleteState {
    std::string searchTerm; // from the word start to the caret
    DocPos wordStart;
    DocPos position; // the caret when the state was filled
    bool inIdentifier = false;
    bool inNumber = false;
    bool inComment = false;
    bool inString = false;
    const Language* language = nullptr;
    void* userData = nullptr;
    std::vector<std::string> suggestions; // in display order
    bool keepOpenWhenEmpty = false;       // the provider may ask for it
    bool triggeredByShortcut = false;
};

struct AutoCompleteConfig {
    bool triggerOnTyping = true;
    bool triggerOnShortcut = true;
    bool allowInComments = false;
    bool allowInStrings = false;
    ImGuiKeyChord shortcut = ImGuiMod_Ctrl | ImGuiKey_Space;
    bool acceptSingleOnShortcut = false;
    uint64_t delayMs = 200; // from the trigger to the popup
    std::string noSuggestionsText = "No suggestions";
    uint64_t popupWidthChars = 30;
    std::function<void(AutoCompleteState&)> provider;
    void* userData = nullptr;
};

// Time on the system clock in 100-nanosecond ticks, as the editor's deadlines keep it.
int64_t systemTicks();

struct AutoCompleter {
    bool enabled = false; // a configuration was given
    bool open = false;
    bool pending = false; // a trigger waits for its delay
    bool closeRequested = false;
    DocPos triggerPosition;
    DocPos wordStart;
    int64_t deadline = 0;
    AutoCompleteConfig config;
    AutoCompleteState state;
    uint64_t selected = 0;

    // Arms a trigger at the current cursor.
    void start(const Cursors& cursors);
    // Runs the popup for one frame inside the editor's window; true when a
    // suggestion was accepted. textOrigin is the screen point of row 0,
    // column 0; glyphSize the glyph width and line height.
    bool render(const Document& document, const Cursors& cursors, const RowLayout& rows, const Language* language,
                ImVec2 textOrigin, ImVec2 glyphSize);
    // Where the word at this position begins: back over word characters.
    static DocPos findWordStart(const Document& document, DocPos at);
    // The text a chosen suggestion replaces: from the word's start over the
    // word characters that follow it on its line.
    std::pair<DocPos, DocPos> replacedRange(const Document& document) const;
    // True when taking the selected suggestion would leave the text as it
    // is (the word already reads so): Return then makes its new line.
    bool acceptChangesNothing(const Document& document) const;

private:
    void fill(const Document& document, const Language* language);
    void ask();
};

} // namespace qv::texteditor
