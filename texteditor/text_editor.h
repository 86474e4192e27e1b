// The script editor widget: a code editor drawn with Dear ImGui, with
// colouring by language, bracket matching and folding, word wrap, several
// cursors, undo, find and replace and autocomplete. Its model (the text, the
// cursors and every piece of derived data) works without drawing; render()
// draws it and runs its keyboard and mouse once a frame. The widget keeps its
// own camelCase names.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imgui.h"
#include "texteditor/autocomplete.h"
#include "texteditor/brackets.h"
#include "texteditor/chars.h"
#include "texteditor/cursors.h"
#include "texteditor/document.h"
#include "texteditor/language.h"
#include "texteditor/line_break.h"
#include "texteditor/marks.h"
#include "texteditor/row_layout.h"
#include "texteditor/transactions.h"

namespace qv {

class TextEditor {
public:
    using DocPos = texteditor::DocPos;
    using Glyph = texteditor::Glyph;
    using Line = texteditor::Line;
    using LineSection = texteditor::LineSection;
    using Document = texteditor::Document;
    using Iterator = texteditor::Iterator;
    using Marker = texteditor::Marker;
    using Squiggle = texteditor::Squiggle;
    using SquiggleStyle = texteditor::SquiggleStyle;
    using Cursor = texteditor::Cursor;
    using Cursors = texteditor::Cursors;
    using Transaction = texteditor::Transaction;
    using Transactions = texteditor::Transactions;
    using Language = texteditor::Language;
    using BracketPair = texteditor::BracketPair;
    using Brackets = texteditor::Brackets;
    using Folds = texteditor::Folds;
    using Row = texteditor::Row;
    using RowLayout = texteditor::RowLayout;
    using LineBreaker = texteditor::LineBreaker;
    using BreakContext = texteditor::BreakContext;
    using ColourRun = texteditor::ColourRun;
    using RowRuns = texteditor::RowRuns;
    using AutoCompleteConfig = texteditor::AutoCompleteConfig;
    using AutoCompleteState = texteditor::AutoCompleteState;
    using AutoCompleter = texteditor::AutoCompleter;

    static bool isWhiteSpace(char16_t c) { return texteditor::isWhiteSpace(c); }
    static bool isWordChar(char16_t c) { return texteditor::isWordChar(c); }
    static bool isIdentifierStart(char16_t c) { return texteditor::isIdentifierStart(c); }
    static bool isIdentifierChar(char16_t c) { return texteditor::isIdentifierChar(c); }
    static char16_t toLowerChar(char16_t c) { return texteditor::toLowerChar(c); }
    static int columnWidth(char16_t c) { return texteditor::columnWidth(c); }
    static int encodeUtf8Char(char16_t c, char* out) { return texteditor::encodeUtf8Char(c, out); }
    static uint8_t lineBreakClass(char16_t c) { return texteditor::lineBreakClass(c); }
    static bool isInitialQuote(char16_t c) { return texteditor::isInitialQuote(c); }
    static bool isFinalQuote(char16_t c) { return texteditor::isFinalQuote(c); }
    static bool isEastAsian(char16_t c) { return texteditor::isEastAsian(c); }

    TextEditor();

    // Options; the owner sets them directly.
    size_t tabSize = 4;
    bool insertSpaces = false; // a TAB entering the text becomes spaces
    float lineSpacing = 1.0f;
    bool wordWrap = false;
    bool readOnly = false;
    bool showCursors = true;
    bool autoIndent = true;
    bool showSpaces = true;
    bool showTabs = true;
    bool showLineNumbers = true;
    bool showMiniMap = false;
    size_t miniMapWidth = 0; // columns; 0 chooses it from the text width
    bool showScrollbarMarkers = true;
    bool highlightCurrentLine = true;
    bool matchBrackets = true;
    bool autoClosePairs = true;
    bool folding = false;
    bool overwrite = false;
    bool middleButtonPans = true; // false: a middle click scrolls automatically
    bool showPanIndicator = true;
    bool findReplaceEnabled = true;
    size_t lineNumberMargin = 1; // glyph widths left of the line numbers
    size_t decoratorMargin = 1;  // between the line numbers and the decorator
    size_t textMargin = 2;       // between the gutter and the text
    size_t decoratorWidth = 0;   // glyph widths; 0 for no decorator

    // What the popup callbacks are handed.
    struct PopupData {
        DocPos position;          // where the popup was opened
        void* userData = nullptr; // that line's, null when it is gone
    };
    // What the decorator callback is handed, once per visible line.
    struct Decorator {
        size_t line = 0;
        float width = 0;
        float height = 0;
        ImVec2 glyphSize;
        void* userData = nullptr;
    };

    // The owner's callbacks; empty ones are skipped.
    std::function<void(Decorator&)> decoratorCallback;
    std::function<void(PopupData&)> hoverCallback;
    std::function<void(PopupData&)> lineNumberContextMenuCallback;
    std::function<void(PopupData&)> textContextMenuCallback;
    // Called once, changeDelay milliseconds after the first of a burst of edits.
    std::function<void()> changeCallback;
    size_t changeDelay = 0;

    // The 24 base colours (Dear ImGui packed: alpha in the top byte), and the
    // 48 they give under the style's alpha (the second half dimmed for the
    // mini map).
    std::array<ImU32, 24> palette;
    std::array<ImU32, 48> activePalette{};
    float paletteAlpha = -1; // the style alpha the active palette was made for

    // What the drawing measures each frame and the model reads. x values
    // other than the text origin are offsets from the child window's left edge.
    struct Geometry {
        ImDrawList* drawList = nullptr;
        ImFont* font = nullptr;
        float fontSize = 0;
        float dpiScale = 1;
        float glyphWidth = 0;
        float lineHeight = 0;
        ImVec2 textOrigin;   // screen point of row 0, column 0 less the text start
        ImVec2 windowPos;    // the child window's top left corner
        float viewWidth = 0; // inside the scroll bars
        float viewHeight = 0;
        float scrollX = 0, scrollY = 0, scrollMaxY = 0;
        float lineNumberStart = 0, lineNumberEnd = 0;
        float foldMarkerX = 0, decoratorX = 0, textStart = 0, textRightEdge = 0;
        float miniMapLeft = 0, miniMapWidth = 0;
        float textWidth = 0;
        size_t digits = 0;         // reserved for line numbers
        size_t visibleColumns = 0; // the wrap width
        size_t firstVisibleRow = 0, lastVisibleRow = 0;
        size_t firstVisibleColumn = 0, lastVisibleColumn = 0;
        float cursorWidth = 1;
        bool measured = false; // a render has measured it
    };

    // The text and its derived data.
    Document document;
    std::vector<Marker> markers;
    std::vector<Squiggle> squiggles;
    Cursors cursors;
    Transactions transactions;
    Brackets brackets;
    Folds folds;
    RowLayout rows;
    RowRuns rowRuns;
    Geometry geometry;
    ImVec2 contentSize{0, 0}; // for the next frame's child window
    AutoCompleter autoComplete;

    // View state.
    bool firstFrame = true;
    bool focusRequest = false; // the child window takes the keyboard in the next render
    bool verticalMove = false; // the last caret move was vertical: keep the remembered columns
    std::optional<DocPos> makeVisibleRequest;
    std::optional<size_t> scrollToLineRequest;
    int scrollAlignment = 1; // 0 top (with the offset), 1 centre, 2 bottom
    float scrollOffset = 0;
    float caretBlinkTimer = -0.3f;
    bool scrollToOriginRequest = false;
    bool pruneRequest = false; // text was deleted: drop markers and squiggles nothing refers to
    bool changePending = false;
    int64_t changeDeadline = 0; // system clock, 100-nanosecond ticks

    // The find and replace panel.
    bool findPanelOpen = false;
    std::string findText;
    std::string replaceText;
    bool findCaseSensitive = false;
    bool findWholeWord = false;
    bool findFieldFocusRequest = false;
    bool secondFindFieldFocusRequest = false;
    std::array<std::string, 4> findButtonLabels{"Find", "Find All", "Replace", "Replace All"};

    // Editing.
    char16_t pendingCloser = 0; // the partner typing an opener put in
    DocPos pendingCloserPosition;

    // The mouse.
    float lastClickTime = -1;
    bool selecting = false;
    bool miniMapDrag = false;
    float miniMapDragStartY = 0, miniMapDragStartScroll = 0;
    size_t miniMapFirstRow = 0; // the first row the mini map draws
    bool panArmed = false;
    bool autoScroll = false;
    ImVec2 autoScrollStart;
    DocPos popupPosition;
    ImVec2 hoverPopupPoint;

    // The owner's interface.
    void setText(std::string_view text);
    std::string getText() const;
    bool textIs(std::string_view text) const; // getText() == text, without building it
    std::string getLineText(size_t line) const;
    void setCursor(DocPos at);
    void addMarker(size_t line, ImU32 lineNumberColour, ImU32 textColour, std::string_view lineNumberTooltip,
                   std::string_view textTooltip);
    void addSquiggle(DocPos start, DocPos end, ImU32 colour, std::string_view message);
    void setLineUserData(size_t line, void* data);
    void* getLineUserData(size_t line) const;
    void iterateLineData(const std::function<void(size_t line, void* data)>& callback) const;
    // The language belongs to the caller and outlives its use here; null for no colouring.
    void setLanguage(const Language* language) { language_ = language; }
    const Language* getLanguage() const { return language_; }
    // Copies the configuration and turns autocomplete on; null turns it off.
    void setAutoCompleteConfig(const AutoCompleteConfig* config);

    // Draws and runs the editor for one frame inside the current window;
    // true when its keyboard handling changed the text. The child window is
    // always "##luau" with a border: title and border go unused.
    bool render(const char* title, ImVec2 size = ImVec2(0, 0), bool border = false);
    // Brings the derived data up to date; true when the text had changed
    // since the last update.
    bool update();
    bool isOverText(ImVec2 point) const;

    // Undoable edits: start a transaction, change the text only through
    // insertText and deleteText, end it.
    std::shared_ptr<Transaction> startTransaction(bool closeAutocomplete);
    DocPos insertText(const std::shared_ptr<Transaction>& transaction, DocPos at, std::string_view text);
    void deleteText(const std::shared_ptr<Transaction>& transaction, DocPos start, DocPos end);
    bool endTransaction(const std::shared_ptr<Transaction>& transaction);

    // Editing at every cursor, each an undo step of its own. The first two
    // run inside their caller's transaction.
    void insertTextAtCursors(const std::shared_ptr<Transaction>& transaction, std::string_view text);
    void deleteSelections(const std::shared_ptr<Transaction>& transaction);
    void typeCharacter(char16_t glyph);
    void insertLineBreak(const std::shared_ptr<Transaction>& transaction);
    void deleteBackward(bool byWord);
    void deleteForward(bool byWord);
    void deleteLines();
    void insertLineAbove();
    void insertLineBelow();
    void indentLines();
    void unindentLines();
    void moveLinesUp();
    void moveLinesDown();
    void toggleLineComments();
    void cut();
    void copy();
    void paste();
    // Inserts text at every cursor as a paste does, in one undo step.
    void pasteText(std::string_view text);
    void undo();
    void redo();
    void replaceRange(DocPos start, DocPos end, std::string_view text);
    void clearMarkers();
    void clearSquiggles();
    void pruneMarkers();
    void pruneSquiggles();

    // Find and replace.
    void openFindReplace();
    void drawFindReplace();
    void findNext(std::string_view text, bool caseSensitive, bool wholeWord);
    void findAll(std::string_view text, bool caseSensitive, bool wholeWord);
    void findNextFromPanel();
    void findAllFromPanel();
    void addNextOccurrence(bool wholeWord);
    void selectAllOccurrences(bool wholeWord);
    void replaceSelection(std::string_view text);
    static bool toggleButton(const char* label, bool& flag, ImVec2 size);

    // Keyboard and mouse, once a frame from render().
    void processKeyboard();
    void processMouse();

    // Colouring.
    static uint8_t colourLine(Line& line, const Language& language) { return texteditor::colourLine(line, language); }
    bool updateColours(); // true when the language changed since the last call

    // The glyph boundary nearest to a column of a row.
    DocPos rowColumnToPos(size_t row, size_t column) const { return rows.rowColumnToPos(document, row, column); }

    // Caret movement and selections; they change no text.
    void moveUp(size_t rowCount, bool select);
    void moveDown(size_t rowCount, bool select);
    void moveLeft(bool select, bool byWord);
    void moveRight(bool select, bool byWord);
    void moveToLineStart(bool select);
    void moveToLineEnd(bool select);
    void moveTo(DocPos at, bool select);
    void moveToEnd(bool select);
    void selectAll();
    void growSelection();
    void shrinkSelection();

    // Scroll requests, applied by the drawing.
    void makeCursorVisible();
    void scrollToLine(size_t line, int alignment, float offset);
    struct ScrollTargets {
        std::optional<float> x, y;
    };
    // Turns the pending requests into scroll positions and clears them.
    ScrollTargets takeScrollRequests();
    // The same, set on the editor's child window (inside its Begin and End).
    void applyScrollRequests();

private:
    void moveVertically(size_t rowCount, bool down, bool select);
    void moveSideways(bool right, bool select, bool byWord);
    void openFoldsAround(size_t line);
    DocPos clamp(DocPos at) const;

    // Rendering.
    void rebuildActivePalette(float alpha);
    void measureGutter();
    void measureVisibleRows();
    void drawPopups();
    void drawFocusFrame();

    // The drawing layers, in the order render() calls them.
    void drawCurrentLineBand();
    void drawMatchingBrackets();
    void drawSelections();
    void drawMarkerTextBackgrounds();
    void drawScopeGuides();
    void drawSquiggles();
    void drawText();
    void drawCarets();
    void drawMarkerLineNumberBackgrounds();
    void drawLineNumbers();
    void drawDecorators();
    void drawFoldMarkers();
    void drawMiniMap();
    void drawScrollbarMarkers();
    void drawPanIndicator();

    // Editing helpers: the other cursors keep pointing at the same text.
    static constexpr size_t noCursor = size_t(-1);
    void shiftAfterInsertion(size_t except, DocPos at, DocPos end);
    void shiftAfterDeletion(size_t except, DocPos start, DocPos end);
    struct Block {
        size_t first, last;           // lines
        std::vector<size_t> cursors;  // the cursors whose blocks make it up
    };
    std::pair<size_t, size_t> blockOf(const Cursor& cursor) const;
    std::vector<Block> mergedBlocks() const;
    size_t lineAfterBlock(size_t last) const; // the first line below that is not hidden
    void moveBlocks(bool down);
    void deleteAtCursors(bool forward, bool byWord);
    void insertEmptyLines(bool below);

    // Input helpers.
    bool overLineNumbers(ImVec2 mouse) const;
    bool overTextArea(ImVec2 mouse) const;
    bool overMiniMap(ImVec2 mouse) const;
    std::pair<DocPos, DocPos> hitTest(ImVec2 mouse) const;
    void handleLeftClick(ImVec2 mouse);
    void selectLine(size_t line, bool add);
    void handleHover(ImVec2 mouse);
    void startAutoComplete(bool byShortcut);
    void acceptSuggestion();
    const BracketPair* pairAroundCaret() const; // the last pair around the main caret

    const Language* language_ = nullptr;
    const Language* colouredLanguage_ = nullptr;
};

} // namespace qv
