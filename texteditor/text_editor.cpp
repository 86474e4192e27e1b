// The owner's interface, the undoable edits and the colouring step.
#include "texteditor/text_editor.h"

#include <algorithm>

namespace qv {

// Replaces everything outside the undo system: the text goes straight into the document, and the
// old transactions are dropped because their positions belong to the previous text.
void TextEditor::setText(std::string_view text)
{
    document.lines.clear();
    transactions = Transactions{};
    cursors = Cursors{};
    markers.clear();
    squiggles.clear();
    makeVisibleRequest.reset();
    scrollToLineRequest.reset();
    geometry.firstVisibleRow = geometry.lastVisibleRow = 0;
    geometry.firstVisibleColumn = geometry.lastVisibleColumn = 0;
    caretBlinkTimer = -0.3f;
    scrollToOriginRequest = true;

    // The insertion at {0, 0} needs a line to go into, and the methods here that use lines.back()
    // or lines.size() - 1 rely on there being at least one.
    document.appendLine();
    document.insertText({0, 0}, text, tabSize, insertSpaces);
}

std::string TextEditor::getText() const
{
    std::string text = document.getText({0, 0}, document.endPos());
    // An unterminated last line gets a newline, so texts set as "a" and as "a\n" both come back as
    // "a\n", while an empty document gives an empty string.
    if (!document.lines.back().glyphs.empty())
        text += '\n';
    return text;
}

bool TextEditor::textIs(std::string_view text) const
{
    if (document.lines.back().glyphs.empty())
        return document.textIs(text);
    // getText() would add a newline in this case, so the argument must end in one and the rest is
    // compared. The emptiness test comes first because back() needs a character.
    return !text.empty() && text.back() == '\n' && document.textIs(text.substr(0, text.size() - 1));
}

std::string TextEditor::getLineText(size_t line) const
{
    if (line >= document.lines.size())
        return {};
    return document.getText({line, 0}, document.lineEnd(line));
}

TextEditor::DocPos TextEditor::clamp(DocPos at) const
{
    if (at.line >= document.lines.size())
        return document.endPos();
    return {at.line, std::min(at.column, document.lines[at.line].size())};
}

void TextEditor::openFoldsAround(size_t line)
{
    if (!folding)
        return;
    for (auto [first, last] : folds.ranges) {
        if (first < line && line <= last && document.lines[first].foldState == texteditor::fold::folded) {
            document.lines[first].foldState = texteditor::fold::open;
            folds.needsUpdate = true;
        }
    }
}

void TextEditor::setCursor(DocPos at)
{
    DocPos p = clamp(at);
    makeVisibleRequest = p;
    cursors.reset(p);
    openFoldsAround(p.line);
}

void TextEditor::addMarker(size_t line, ImU32 lineNumberColour, ImU32 textColour, std::string_view lineNumberTooltip,
                           std::string_view textTooltip)
{
    line = std::min(line, document.lines.size() - 1);
    markers.push_back({lineNumberColour, textColour, std::string(lineNumberTooltip), std::string(textTooltip)});
    // The size after the push is the new entry's place plus one. A line holds one number, so a
    // later marker on it takes over from this one.
    document.lines[line].marker = markers.size();
}

void TextEditor::addSquiggle(DocPos start, DocPos end, ImU32 colour, std::string_view message)
{
    start = clamp(start);
    end = clamp(end);
    // Tested after clamping, because a range wholly past the end collapses to nothing. Returning
    // before the push avoids an entry that no glyph refers to.
    if (!(start < end))
        return;
    squiggles.push_back({colour, std::string(message), SquiggleStyle::wave});
    const uint32_t number = uint32_t(squiggles.size());
    document.forEachGlyph(start, end, [number](Glyph& g) { g.squiggle = number; });
}

void TextEditor::setLineUserData(size_t line, void* data)
{
    document.lines[std::min(line, document.lines.size() - 1)].userData = data;
}

void* TextEditor::getLineUserData(size_t line) const
{
    return document.lines[std::min(line, document.lines.size() - 1)].userData;
}

void TextEditor::iterateLineData(const std::function<void(size_t line, void* data)>& callback) const
{
    for (size_t l = 0; l < document.lines.size(); l++)
        callback(l, document.lines[l].userData);
}

std::shared_ptr<TextEditor::Transaction> TextEditor::startTransaction(bool closeAutocomplete)
{
    if (closeAutocomplete && autoComplete.open)
        autoComplete.closeRequested = true;
    auto t = std::make_shared<Transaction>();
    t->before = cursors;
    // insertText() passes these copies to the document, so an option changed during the
    // transaction doesn't affect its insertions.
    t->tabSize = tabSize;
    t->insertSpaces = insertSpaces;
    return t;
}

TextEditor::DocPos TextEditor::insertText(const std::shared_ptr<Transaction>& transaction, DocPos at, std::string_view text)
{
    DocPos after = document.insertText(at, text, transaction->tabSize, transaction->insertSpaces);
    // The text is recorded as given, before the document handles its tabs, so the end position has
    // to come from the document and can't be counted from the string.
    transaction->actions.push_back({Transaction::Action::insertion, at, after, std::string(text)});
    makeCursorVisible();
    return after;
}

void TextEditor::deleteText(const std::shared_ptr<Transaction>& transaction, DocPos start, DocPos end)
{
    // The text must be read before the deletion, since the recorded action needs it to be
    // reversible.
    std::string removed = document.getText(start, end);
    document.deleteText(start, end, tabSize);
    transaction->actions.push_back({Transaction::Action::deletion, start, end, std::move(removed)});
    makeCursorVisible();
    pruneRequest = true;
}

bool TextEditor::endTransaction(const std::shared_ptr<Transaction>& transaction)
{
    // A transaction without actions leaves no undo step. Otherwise the cursors are normalised
    // before they are copied, so that `after` holds the settled set.
    if (transaction->actions.empty())
        return false;
    cursors.normalize(document);
    transaction->after = cursors;
    transactions.add(transaction);
    return true;
}

bool TextEditor::updateColours()
{
    using namespace texteditor;
    std::vector<Line>& lines = document.lines;
    auto plain = [](Line& line) {
        for (Glyph& g : line.glyphs)
            g.colour = palette::text;
        line.colourState = 0;
        line.coloursChanged();
        return uint8_t(0);
    };

    // A new language recolours the whole document from the top, the state at the end of one line
    // becoming the start state of the next. Marked lines are covered too, so their flags are
    // cleared.
    if (language_ != colouredLanguage_) {
        colouredLanguage_ = language_;
        uint8_t state = 0;
        for (Line& line : lines) {
            if (language_) {
                line.colourState = state;
                state = colourLine(line, *language_);
            } else {
                plain(line);
            }
            line.needsColouring = false;
        }
        return true;
    }
    if (!document.changed)
        return false;
    for (size_t l = 0; l < lines.size(); l++) {
        Line& line = lines[l];
        if (!line.needsColouring)
            continue;
        uint8_t end = language_ ? colourLine(line, *language_) : plain(line);
        line.needsColouring = false;
        if (l + 1 < lines.size() && lines[l + 1].colourState != end) {
            lines[l + 1].colourState = end;
            lines[l + 1].needsColouring = true;
        }
    }
    return false;
}

} // namespace qv
