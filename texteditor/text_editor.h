// The script editor widget: a code editor drawn with Dear ImGui, with
// colouring by language, bracket matching and folding, word wrap, several
// cursors and undo. This is its model: the text, the cursors and every piece
// of derived data, usable without drawing. The widget keeps its own camelCase
// names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imgui.h"
#include "texteditor/brackets.h"
#include "texteditor/chars.h"
#include "texteditor/cursors.h"
#include "texteditor/document.h"
#include "texteditor/language.h"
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
    using ColourRun = texteditor::ColourRun;
    using RowRuns = texteditor::RowRuns;

    static bool isWhiteSpace(char16_t c) { return texteditor::isWhiteSpace(c); }
    static bool isWordChar(char16_t c) { return texteditor::isWordChar(c); }
    static bool isIdentifierStart(char16_t c) { return texteditor::isIdentifierStart(c); }
    static bool isIdentifierChar(char16_t c) { return texteditor::isIdentifierChar(c); }
    static char16_t toLowerChar(char16_t c) { return texteditor::toLowerChar(c); }
    static int columnWidth(char16_t c) { return texteditor::columnWidth(c); }
    static int encodeUtf8Char(char16_t c, char* out) { return texteditor::encodeUtf8Char(c, out); }

    // Options; the owner sets them directly.
    size_t tabSize = 4;
    bool insertSpaces = false; // a TAB entering the text becomes spaces
    bool wordWrap = false;
    bool matchBrackets = true;
    bool folding = false;
    bool showMiniMap = false;

    // What the drawing measures each frame and the model reads.
    struct Geometry {
        float glyphWidth = 0;
        float lineHeight = 0;
        float viewHeight = 0;
        float textWidth = 0;
        size_t visibleColumns = 0; // the wrap width
        size_t firstVisibleRow = 0, lastVisibleRow = 0;
        size_t firstVisibleColumn = 0, lastVisibleColumn = 0;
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

    // View state the model asks the drawing for.
    bool verticalMove = false; // the last caret move was vertical: keep the remembered columns
    std::optional<DocPos> makeVisibleRequest;
    std::optional<size_t> scrollToLineRequest;
    int scrollAlignment = 1; // 0 top (with the offset), 1 centre, 2 bottom
    float scrollOffset = 0;
    float caretBlinkTimer = -0.3f;
    bool scrollToOriginRequest = false;
    bool pruneRequest = false; // text was deleted: drop markers and squiggles nothing refers to

    // The owner's interface.
    void setText(std::string_view text);
    std::string getText() const;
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

    // Undoable edits: start a transaction, change the text only through
    // insertText and deleteText, end it.
    std::shared_ptr<Transaction> startTransaction(bool closeAutocomplete);
    DocPos insertText(const std::shared_ptr<Transaction>& transaction, DocPos at, std::string_view text);
    void deleteText(const std::shared_ptr<Transaction>& transaction, DocPos start, DocPos end);
    bool endTransaction(const std::shared_ptr<Transaction>& transaction);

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

    const Language* language_ = nullptr;
    const Language* colouredLanguage_ = nullptr;
};

} // namespace qv
