// Writing on the page, frame by frame: the mouse over a section, the keys of
// the section written in, the input method, the idle commit, and the
// selection and caret drawn over the page.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "editor/app_section_editor.h"
#include "editor/markup_text.h"
#include "editor/styled_runs.h"
#include "editor/words_to_markup.h"
#include "imgui_internal.h"

namespace qv::editor {

namespace {

// Each frame the page calls EditSectionOnPage for a section. It turns Dear ImGui's state into
// plain MouseInput and KeyInput values, lays out the places a caret can stand, and hands them to
// HandleMouse and then HandleKeys. Both work on app.typing, which holds the caret and anchor as
// byte offsets into the section's text, and on app.pageEditor, which says whether, where and for
// which pupil writing is open. Any step may end the writing, so WritingIn is asked again after
// each before the selection and caret are drawn.
constexpr double kCommitAfter = 1.5; // seconds without an edit or a caret move

Section* Written(App& app, int section) { return SectionAt(app, app.pupil, section); }

// The pupil must match as well as the section: section 2 opened for one pupil doesn't count as
// open once another pupil is shown.
bool WritingIn(const App& app, int section)
{
    return app.pageEditor.writing && app.pageEditor.section == section && app.pageEditor.pupil == app.pupil;
}

// Built afresh from the text at each call, because the offsets in the stops hold only for the text
// they were made from.
std::vector<markup::CaretStop> StopsOf(App& app, int section, const std::string& text)
{
    return markup::CaretStops(markup::BuildRuns(text, app.MakeMarkupContext(app.pupil, section)));
}

// Without extend the anchor follows and the selection collapses; with it the anchor stays as the
// selection's fixed end. Restarting caretTime shows the caret at once and puts off the idle
// commit. caretX is left alone, since Up and Down move through here and need their column kept.
void MoveCaret(App& app, uint64_t to, bool extend)
{
    app.typing.caret = int(to);
    if (!extend)
        app.typing.anchor = app.typing.caret;
    app.typing.caretTime = app.ReadClock();
}

// The first piece with text under a page point, edges included.
const LaidPiece* PieceAt(const std::vector<LaidPiece>& pieces, float px, float py)
{
    // The point is in page units, not pixels. Where two pieces share an edge, the earlier in the
    // list wins: with pieces at 10 to 50 and 50 to 90, x = 50 gives the first.
    for (const LaidPiece& p : pieces)
        if (!p.element && !p.lineBreak && px >= p.x && px <= p.x + p.w && py >= p.y && py <= p.y + p.h)
            return &p;
    return nullptr;
}

// A right click: a pronoun code or a name offers the pronoun menu, anything
// else in a section that can be written in the edit menu.
void RightClick(App& app, int section, const std::vector<LaidPiece>& pieces, const std::vector<CaretPlace>& places,
                Point origin, float scale, Point point)
{
    Section* s = Written(app, section);
    // The scale divides the point below, so zero must not get past here.
    if (s == nullptr || scale <= 0)
        return;
    PageEditorState& pe = app.pageEditor;
    // A section that can't be changed still offers the menu, its changes
    // disabled: copying, undo and the Spellchecker still serve.
    if (app.SectionLocked(app.pupil, section, false)) {
        // Writing open in another section ends before app.section moves to the one clicked.
        if (pe.writing && pe.section != section)
            app.StopEditing();
        app.section = section;
        pe.editMenuWanted = true;
        return;
    }
    const std::string& text = s->text;
    // The reverse of the drawing: with the origin at 100 and a scale of 2, a click at 150 is at 25
    // on the page.
    const float px = (point.x - origin.x) / scale, py = (point.y - origin.y) / scale;
    const LaidPiece* hit = PieceAt(pieces, px, py);
    // The menu acts on the section being written in, so writing is opened first, with the caret
    // after the code. StartEditing may leave it closed, hence the second check before the menu is
    // asked for.
    auto offerPronounMenu = [&](std::string code, uint64_t begin, uint64_t end) {
        pe.menuCode = std::move(code);
        pe.menuBegin = begin;
        pe.menuEnd = end;
        if (!WritingIn(app, section))
            StartEditing(app, section, end);
        if (WritingIn(app, section))
            pe.pronounMenuWanted = true;
    };
    // The piece's offsets come from the layout, so they are checked against the text before it is
    // cut.
    if (hit && hit->atomic && hit->end <= text.size()) {
        const std::string code = text.substr(size_t(hit->begin), size_t(hit->end - hit->begin));
        if (IsPronounCode(code))
            return offerPronounMenu(code, hit->begin, hit->end);
    }
    const ReportPupil& pupil = app.view.pupils[size_t(app.pupil)];
    if (hit && !hit->atomic && !hit->tab && markup::IsNameOrPronoun(hit->text, &pupil)) {
        const auto [b, e] = TrimToWord(text, hit->begin, hit->end);
        if (e > b) {
            // At the end of the text a space stands in for the next character, so nothing is read
            // past the end.
            const char next = e < text.size() ? text[size_t(e)] : ' ';
            std::string code = markup::NameToMarkup(std::string_view(text).substr(size_t(b), size_t(e - b)), next,
                                                    &pupil, NothingBefore(StopsOf(app, section, text), b));
            // The prefix tells a plain word that would be turned into a code from a code already
            // in the text; the range to replace goes with it either way.
            if (!code.empty())
                return offerPronounMenu("convert:" + code, b, e);
        }
    }
    // A misspelt word, or one with quick replacements, gets the spelling menu.
    if (hit && !hit->atomic && !hit->tab && hit->end <= text.size()) {
        // Leading blanks are stepped over so that the offsets fit the word alone: a piece at 10
        // with two blanks before "teh" gives 12 to 15.
        size_t blanks = 0;
        while (blanks < hit->text.size() && (hit->text[blanks] == ' ' || hit->text[blanks] == '\t'))
            blanks++;
        const std::string word = spelling::LeadingWord(hit->text.substr(blanks));
        const uint64_t b = hit->begin + blanks, e = b + word.size();
        // The laid-out word must match the text byte for byte at that place, or the menu would
        // replace something else. PrepareSpellMenu comes last because it fills the menu's state
        // and marks it to open.
        if (!word.empty() && e <= text.size() && text.compare(size_t(b), word.size(), word) == 0
            && app.PrepareSpellMenu(text, b, e)) {
            // Writing has to be open here: DrawSpellMenu closes its popup at once when it isn't.
            if (WritingIn(app, section))
                MoveCaret(app, e, false);
            else
                StartEditing(app, section, e);
            return;
        }
    }
    // Anything else opens the edit menu.
    const uint64_t pos = PlaceAt(origin, scale, places, point);
    if (WritingIn(app, section)) {
        // A click within the selection, ends included, keeps it, so that the menu can act on it.
        // With 5 to 9 selected, a click at 7 changes nothing and one at 12 moves the caret there.
        const uint64_t a = ClampedOffset(app.typing.caret, text.size()), c = ClampedOffset(app.typing.anchor, text.size());
        if (pos < std::min(a, c) || pos > std::max(a, c))
            MoveCaret(app, pos, false);
    } else {
        StartEditing(app, section, pos);
    }
    if (WritingIn(app, section))
        pe.editMenuWanted = true;
}

} // namespace

// Gives one piece for each line, in the same order and still in page units, so the hit test, the
// caret places and the selection boxes all work from the same list.
std::vector<LaidPiece> PiecesOf(const std::vector<page::TextLine>& lines)
{
    std::vector<LaidPiece> pieces;
    pieces.reserve(lines.size());
    for (const page::TextLine& line : lines) {
        LaidPiece& p = pieces.emplace_back();
        p.x = line.x;
        p.y = line.y;
        p.w = line.w;
        p.h = line.h;
        p.font = line.font;
        p.size = line.size;
        p.text = line.text;
        p.begin = line.sourceBegin;
        p.end = line.sourceEnd;
        p.lineBreak = line.flagB;
        p.tab = line.flagA && line.text == "\t";
        // An atomic line with text is a piece that can be clicked as a whole; one without text is
        // an element, unless it is a line break. PieceAt passes over elements and breaks.
        p.atomic = line.atomic && !line.text.empty();
        p.element = line.atomic && line.text.empty() && !line.flagB;
    }
    return pieces;
}

TextBox BoxOf(const page::Region& region) { return {region.textLeft, region.textTop, region.lineHeight}; }

// Takes plain values and asks Dear ImGui nothing. A left click sets the caret and starts a drag,
// later frames with the button held extend the selection, and a right click is dealt with last.
void HandleMouse(App& app, int section, const MouseInput& mouse, const std::vector<LaidPiece>& pieces,
                 const std::vector<CaretPlace>& places, Point origin, float scale)
{
    PageEditorState& pe = app.pageEditor;
    if (mouse.leftClick) {
        const uint64_t pos = PlaceAt(origin, scale, places, mouse.point);
        // Shift+click moves only the caret, so the selection runs from the old anchor to the
        // click.
        if (mouse.shift && WritingIn(app, section)) {
            app.typing.caret = int(pos);
        } else {
            if (!WritingIn(app, section))
                StartEditing(app, section, pos);
            // The section may have refused to open; then neither caret nor drag may be set.
            if (!WritingIn(app, section))
                return;
            app.typing.anchor = app.typing.caret = int(pos);
        }
        pe.dragging = true;
        // Below zero means no column is remembered, so the next Up or Down takes it from the new
        // caret.
        app.typing.caretX = -1;
        app.typing.caretTime = app.ReadClock();
        if (mouse.doubleClick && !mouse.dragDrop) {
            if (const Section* s = Written(app, section)) {
                const auto [b, e] = WordAround(StopsOf(app, section, s->text), s->text, pos);
                app.typing.anchor = int(b);
                app.typing.caret = int(e);
                // Otherwise the button, still held in the next frame, would drag the caret from
                // the word's end back to the mouse.
                pe.dragging = false;
            }
        }
    } else if (WritingIn(app, section) && pe.dragging) {
        if (mouse.leftDown && !mouse.dragDrop) {
            const uint64_t pos = PlaceAt(origin, scale, places, mouse.point);
            // Only a real change of place counts as a move, so a mouse held still doesn't keep
            // restarting caretTime.
            if (int(pos) != app.typing.caret)
                MoveCaret(app, pos, true);
        } else {
            pe.dragging = false;
        }
    }
    if (mouse.rightClick)
        RightClick(app, section, pieces, places, origin, scale, mouse.point);
}

// Typed characters go in first, then the editing keys in the order of the list. Every key reads
// the text, caret and stops again, because the key before it may have changed the text or ended
// the writing.
void HandleKeys(App& app, const KeyInput& input, const std::vector<CaretPlace>& places)
{
    PageEditorState& pe = app.pageEditor;
    TypingState& t = app.typing;
    if (!pe.writing)
        return;
    // Ctrl alone makes shortcuts, whose characters aren't text. Ctrl with Alt is let through
    // because Windows reports AltGr that way, and many layouts type characters such as the euro
    // sign with it.
    if (!(input.ctrl && !input.alt)) {
        const std::string typed = TypedCharacters(input.characters);
        if (!typed.empty())
            TypeText(app, typed);
    }
    for (EditKey key : input.keys) {
        const int section = pe.section;
        const Section* s = pe.writing ? Written(app, section) : nullptr;
        if (s == nullptr)
            return;
        const std::string& text = s->text;
        const uint64_t length = text.size();
        const uint64_t caret = ClampedOffset(t.caret, length), anchor = ClampedOffset(t.anchor, length);
        const uint64_t lo = std::min(caret, anchor), hi = std::max(caret, anchor);
        const bool selected = caret != anchor;
        const std::vector<markup::CaretStop> stops = StopsOf(app, section, text);
        switch (key) {
        case EditKey::Enter:
            TypeText(app, "\n");
            break;
        case EditKey::Backspace:
            if (selected) {
                // Nothing stands before the start of the text. This empty branch keeps the cases
                // below from looking there.
                DeleteSelection(app);
            } else if (caret == 0) {
            } else if (input.ctrl) {
                ReplaceRange(app, PrevWordStart(stops, text, caret), caret, "");
            } else if (auto stop = StopBefore(stops, caret)) {
                // The stop's whole range goes, however many bytes it covers, so no part of it is
                // left behind.
                ReplaceRange(app, stop->begin, stop->end, "");
            }
            break;
        case EditKey::Delete:
            if (selected)
                DeleteSelection(app);
            else if (auto stop = StopAfter(stops, caret))
                ReplaceRange(app, stop->begin, stop->end, "");
            break;
        case EditKey::Left:
            // A plain arrow first gives up the selection: with 4 to 9 selected, Left goes to 4 and
            // Right to 9, with no further step.
            if (selected && !input.shift)
                MoveCaret(app, lo, false);
            else
                MoveCaret(app, input.ctrl ? PrevWordStart(stops, text, caret) : PrevStop(stops, caret), input.shift);
            t.caretX = -1;
            break;
        case EditKey::Right:
            if (selected && !input.shift)
                MoveCaret(app, hi, false);
            else
                MoveCaret(app, input.ctrl ? WordEnd(stops, text, caret) : NextStop(stops, caret, length), input.shift);
            t.caretX = -1;
            break;
        case EditKey::Up:
        case EditKey::Down: {
            // The column is taken at the first Up or Down and kept for the run. Starting at x =
            // 120, a short line may hold the caret further left, but the next line is again
            // searched at 120.
            if (t.caretX < 0)
                t.caretX = CaretPlaceOf(places, caret).x;
            if (auto to = PlaceOnNextLine(places, caret, t.caretX, key == EditKey::Up ? -1 : 1))
                MoveCaret(app, *to, input.shift);
            break;
        }
        case EditKey::Home:
            // A line here is a row of the laid-out page, taken from the caret places; with Ctrl
            // the key goes to the start of the whole text.
            MoveCaret(app, input.ctrl ? 0 : LineStart(places, caret), input.shift);
            break;
        case EditKey::End:
            MoveCaret(app, input.ctrl ? length : LineEnd(places, caret), input.shift);
            break;
        case EditKey::SelectAll:
            t.anchor = 0;
            t.caret = int(length);
            break;
        case EditKey::Copy:
            CopySelection(app, false);
            break;
        case EditKey::Cut:
            CopySelection(app, true);
            break;
        case EditKey::Paste:
            Paste(app, input.shift);
            break;
        case EditKey::Bold:
            WrapSelection(app, "[b]", "[/b]");
            break;
        case EditKey::Italic:
            WrapSelection(app, "[i]", "[/i]");
            break;
        case EditKey::Underline:
            WrapSelection(app, "[u]", "[/u]");
            break;
        case EditKey::Escape:
            // Writing is over, so any keys left in the list are dropped.
            app.StopEditing();
            return;
        }
    }
}

namespace {

// The keys reach the page only while its window has the keyboard and
// nothing else of the interface is taking it.
bool KeysForPage(const App& app)
{
    return ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) && !ImGui::IsAnyItemActive()
        && !app.palette.open && app.pupilDialog.mode == PupilDialogMode::Closed;
}

// Keys pressed in the same frame are listed in the fixed order below, not the order they were
// struck in.
KeyInput ReadKeys()
{
    ImGuiIO& io = ImGui::GetIO();
    KeyInput in;
    in.ctrl = io.KeyCtrl;
    in.shift = io.KeyShift;
    in.alt = io.KeyAlt;
    for (ImWchar c : io.InputQueueCharacters)
        in.characters.push_back(uint32_t(c));
    // The queue is emptied so that no widget drawn later in the frame takes the same characters.
    io.InputQueueCharacters.resize(0);
    // The second argument lets a held key repeat.
    auto pressed = [](ImGuiKey key) { return ImGui::IsKeyPressed(key, true); };
    auto add = [&in](bool on, EditKey key) {
        if (on)
            in.keys.push_back(key);
    };
    add(pressed(ImGuiKey_Enter) || pressed(ImGuiKey_KeypadEnter), EditKey::Enter);
    add(pressed(ImGuiKey_Backspace), EditKey::Backspace);
    add(pressed(ImGuiKey_Delete), EditKey::Delete);
    add(pressed(ImGuiKey_LeftArrow), EditKey::Left);
    add(pressed(ImGuiKey_RightArrow), EditKey::Right);
    add(pressed(ImGuiKey_UpArrow), EditKey::Up);
    add(pressed(ImGuiKey_DownArrow), EditKey::Down);
    add(pressed(ImGuiKey_Home), EditKey::Home);
    add(pressed(ImGuiKey_End), EditKey::End);
    add(in.ctrl && pressed(ImGuiKey_A), EditKey::SelectAll);
    add(in.ctrl && pressed(ImGuiKey_C), EditKey::Copy);
    add(in.ctrl && pressed(ImGuiKey_X), EditKey::Cut);
    add(in.ctrl && pressed(ImGuiKey_V), EditKey::Paste);
    add(in.ctrl && pressed(ImGuiKey_B), EditKey::Bold);
    add(in.ctrl && pressed(ImGuiKey_I), EditKey::Italic);
    add(in.ctrl && pressed(ImGuiKey_U), EditKey::Underline);
    add(pressed(ImGuiKey_Escape), EditKey::Escape);
    return in;
}

// The input method's window opens at the caret.
void PlaceInputMethod(ImVec2 at, float height)
{
    // Dear ImGui clears these wishes at the start of each frame, so they are set again in every
    // frame that the page has the keys.
    ImGuiContext& g = *ImGui::GetCurrentContext();
    g.PlatformImeData.WantVisible = true;
    g.PlatformImeData.WantTextInput = true;
    g.PlatformImeData.InputPos = at;
    g.PlatformImeData.InputLineHeight = height;
    g.PlatformImeData.ViewportId = ImGui::GetMainViewport()->ID;
}

} // namespace

void EditSectionOnPage(App& app, int section, const std::vector<page::TextLine>& lines, TextBox box, ImVec2 origin,
                       float scale, ImVec2 hoverMin, ImVec2 hoverMax, bool interactive)
{
    if (Written(app, section) == nullptr)
        return;
    // Writing that began for another pupil ends before this one's page is touched.
    if (app.pageEditor.writing && app.pageEditor.pupil != app.pupil)
        app.StopEditing();
    // The last argument turns off clipping to the current window, so the caller's rectangle alone
    // decides.
    const bool inside = interactive && ImGui::IsMouseHoveringRect(hoverMin, hoverMax, false);
    // The section written in carries on with the mouse elsewhere, for its keys, its commit and its
    // caret.
    if (!inside && !WritingIn(app, section))
        return;
    if (inside)
        ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);

    ImGuiIO& io = ImGui::GetIO();
    MouseInput mouse;
    mouse.point = {io.MousePos.x, io.MousePos.y};
    mouse.leftClick = inside && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    mouse.doubleClick = inside && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
    // Unlike the clicks, this doesn't ask for the mouse to be inside, so a drag goes on past the
    // section's edge.
    mouse.leftDown = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    mouse.rightClick = inside && ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    mouse.shift = io.KeyShift;
    mouse.dragDrop = ImGui::GetDragDropPayload() != nullptr;
    // Only a click or the section written in needs the text measured.
    if (!mouse.leftClick && !mouse.rightClick && !WritingIn(app, section))
        return;
    const std::vector<LaidPiece> pieces = PiecesOf(lines);
    const TextWidth width = [&app](int32_t font, std::string_view text) { return app.pageFonts.TextWidth(font, text); };
    const std::vector<CaretPlace> places = BuildCaretPlaces(pieces, box, Written(app, section)->text.size(), width);
    const Point o{origin.x, origin.y};
    HandleMouse(app, section, mouse, pieces, places, o, scale);
    if (!WritingIn(app, section))
        return;

    if (KeysForPage(app)) {
        HandleKeys(app, ReadKeys(), places);
        // Escape may just have ended the writing; then there is no caret to place the window at.
        if (!WritingIn(app, section))
            return;
        // A negative caret is raised to 0 first, as the unsigned cast would make it a huge offset.
        const CaretPlace p = CaretPlaceOf(places, uint64_t(std::max(app.typing.caret, 0)));
        PlaceInputMethod(ImVec2(origin.x + p.x * scale, origin.y + p.y * scale), p.height * scale);
    }

    TypingState& t = app.typing;
    const double now = app.ReadClock();
    // Outside the check for keys, so typing is also committed while something else has the
    // keyboard. With the last move at 10.0, the first frame after 11.5 commits.
    if (t.open && now - t.caretTime > kCommitAfter)
        app.CommitTyping();
    const Section* s = Written(app, section);
    if (s == nullptr)
        return;
    const size_t length = s->text.size();
    // The text may have become shorter: a caret at 12 in a text of 8 bytes goes to 8.
    t.caret = int(ClampedOffset(t.caret, length));
    t.anchor = int(ClampedOffset(t.anchor, length));

    ImDrawList* draw = ImGui::GetWindowDrawList();
    const uint64_t lo = uint64_t(std::min(t.caret, t.anchor)), hi = uint64_t(std::max(t.caret, t.anchor));
    for (const Box& b : SelectionBoxes(pieces, lo, hi, width))
        draw->AddRectFilled(ImVec2(origin.x + b.x0 * scale, origin.y + b.y0 * scale),
                            ImVec2(origin.x + b.x1 * scale, origin.y + b.y1 * scale), IM_COL32(0x00, 0x5E, 0xB8, 0x50));
    // Shown for the first 0.6 of every 1.06 seconds since the last move: visible at 0.3, hidden at
    // 0.8, visible again at 1.2.
    if (std::fmod(now - t.caretTime, 1.06) < 0.6) {
        const CaretPlace p = CaretPlaceOf(places, uint64_t(t.caret));
        const float x = origin.x + p.x * scale + 0.5f, y = origin.y + p.y * scale + 0.5f;
        // The width follows the zoom but never drops below one pixel.
        draw->AddLine(ImVec2(x, y), ImVec2(x, y + p.height * scale), IM_COL32(0, 0, 0, 255), std::max(3 * scale, 1.0f));
    }
}

} // namespace qv::editor
