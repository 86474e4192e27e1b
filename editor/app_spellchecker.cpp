// The Spellchecker window: walks the words that neither the dictionary nor
// the teacher's own words know, in this section, this pupil or every listed
// pupil, selecting each on the page; and lists the own words for deleting.
#include <algorithm>
#include <cfloat>
#include <cstring>

#include "app/app.h"
#include "core/dock.h"
#include "core/widgets.h"
#include "editor/app_section_editor.h"
#include "editor/misspellings.h"
#include "editor/suggestions.h"
#include "imgui.h"

namespace qv {

namespace {

// The field's text: at most its 127 bytes, never half a character.
void SetChangeTo(SpellcheckerState& sc, const std::string& text)
{
    // Whole characters are added while the end stays within size() - 1, so the last byte is left
    // for the terminator. With 126 plain letters and then a two-byte character, next is 128, more
    // than 127, and the copy stops at 126.
    size_t n = 0;
    while (n < text.size()) {
        const size_t next = n + spelling::CharacterLength(text, n);
        if (next > sc.changeTo.size() - 1)
            break;
        n = next;
    }
    // Filling the whole array first ends the string and also removes the tail of a longer text put
    // there before.
    sc.changeTo.fill('\0');
    std::memcpy(sc.changeTo.data(), text.data(), n);
}

// The finding is kept by student number, not by row, so it can still be matched after the list has
// been reordered. No match gives -1, which ChangeWord's row >= 0 test keeps from ever matching.
int RowOfStudent(const App& app, int32_t student)
{
    for (size_t r = 0; r < app.view.pupils.size(); r++)
        if (app.view.pupils[r].student == student)
            return int(r);
    return -1;
}

// After Change, Skip or Add to my words: on to the next word.
void FindNext(App& app)
{
    if (!app.FindNextMisspelling(false))
        app.SetStatus("No more spelling mistakes.");
}

// The found word replaced by the "Change to:" text, only where it was found
// and only while it is still there in the section being written in.
void ChangeWord(App& app)
{
    SpellcheckerState& sc = app.spellchecker;
    // Comes before the section's text is read, so that the comparison below sees whatever this
    // call writes to it.
    app.CommitTyping();
    const int row = app.pupil;
    // The pupil shown, the pupil being written in and the pupil of the finding must be one and the
    // same, and so must the section; otherwise nothing is replaced and the search just moves on.
    if (row >= 0 && row == app.pageEditor.pupil && row == RowOfStudent(app, sc.foundStudent)
        && app.pageEditor.section == sc.foundSection) {
        if (Section* s = editor::SectionAt(app, row, sc.foundSection)) {
            std::string text = s->text;
            // The offsets date from the search, and the text may have been edited since. The
            // bounds are tested first because compare throws on a start past the end, and a begin
            // after the end would wrap round in the unsigned subtraction.
            if (sc.foundEnd <= text.size() && sc.foundBegin <= sc.foundEnd
                && text.compare(size_t(sc.foundBegin), size_t(sc.foundEnd - sc.foundBegin), sc.word) == 0) {
                const std::string replacement = sc.changeTo.data();
                text.replace(size_t(sc.foundBegin), size_t(sc.foundEnd - sc.foundBegin), replacement);
                // An empty answer means the text was taken. The caret then goes behind the
                // replacement, so the next search passes over it even if the dictionary lacks it:
                // "their" put in at 10 leaves the caret at 15.
                if (app.SetSectionText(row, sc.foundSection, text, "Spelling").empty())
                    app.typing.caret = app.typing.anchor = int(sc.foundBegin + replacement.size());
            }
        }
    }
    FindNext(app);
}

} // namespace

// Goes through pupils, their sections and the unknown words of each, and stops at the first word
// not skipped: it selects it, records it in spellchecker for ChangeWord and the window, and
// returns true. fromStart ignores the caret and, for the wider scopes, the current section.
// Without a dictionary, or with the current pupil not listed, it returns false and leaves the last
// finding as it was.
bool App::FindNextMisspelling(bool fromStart)
{
    SpellcheckerState& sc = spellchecker;
    if (dictionary.words.empty())
        return false;
    const std::vector<int> order = PupilOrder();
    const auto current = std::find(order.begin(), order.end(), pupil);
    if (current == order.end())
        return false;
    // From the current pupil round to the one before it, or that pupil alone.
    std::vector<int> rows;
    // With the order 4, 7, 2 and pupil 7 current, the rows become 7, 2, 4.
    if (sc.scope == 2) {
        rows.assign(current, order.end());
        rows.insert(rows.end(), order.begin(), current);
    } else {
        rows.push_back(*current);
    }

    const int startSection = section;
    for (size_t k = 0; k < rows.size(); k++) {
        const int row = rows[k];
        const int count = int(view.rows[size_t(row)].sections.size());
        int first = 0, last = count - 1;
        // "This section" takes the section number as it stands, without fitting it to the pupil's
        // count, which is why the loop tests s again before indexing.
        if (sc.scope == 0)
            first = last = startSection;
        else if (k == 0 && !fromStart)
            first = std::max(startSection, 0);
        for (int s = first; s <= last; s++) {
            if (!HasSection(row, s) || s >= count || view.IsGridSection(row, s))
                continue;
            const std::string& text = view.rows[size_t(row)].sections[size_t(s)].text;
            uint64_t from = 0;
            // Only the section being written in starts at the caret. The further end of the
            // selection counts, so the word selected by the last find is passed over; the 0 keeps
            // a negative position from becoming a huge unsigned one.
            if (k == 0 && s == startSection && !fromStart && pageEditor.writing && pageEditor.pupil == row
                && pageEditor.section == s)
                from = uint64_t(std::max({typing.caret, typing.anchor, 0}));
            for (const spelling::WordSpan& span : spelling::FindMisspellings(text, dictionary, &ownWords)) {
                if (span.begin < from)
                    continue;
                // Copied out before the calls that change pupil and start editing: text refers
                // into view and isn't read after them.
                std::string word = text.substr(span.begin, span.end - span.begin);
                if (sc.skipped.count(word) != 0)
                    continue;
                if (row != pupil)
                    SelectPupil(row);
                editor::StartEditing(*this, s, span.end);
                // Set after SelectPupil, so the found section stands whatever that call leaves
                // here.
                section = s;
                // A locked section isn't entered: the caret of another one
                // being written in is left alone.
                if (pageEditor.writing && pageEditor.pupil == row && pageEditor.section == s) {
                    // Anchor and caret at the two ends select the word, and the caret's end is
                    // where the next search begins.
                    typing.anchor = int(span.begin);
                    typing.caret = int(span.end);
                }
                pageScrollToSection = s;
                sc.foundStudent = view.pupils[size_t(row)].student;
                sc.foundSection = s;
                sc.foundBegin = span.begin;
                sc.foundEnd = span.end;
                sc.suggestions = spelling::Suggest(word, dictionary, &ownWords, 10);
                // The first suggestion is chosen and offered in the field; with none, the field
                // gets the word itself, to be corrected by hand.
                sc.chosen = sc.suggestions.empty() ? -1 : 0;
                SetChangeTo(sc, sc.suggestions.empty() ? word : sc.suggestions[0]);
                sc.word = std::move(word);
                return true;
            }
        }
    }
    // An empty word makes DrawSpellchecker show its hint in place of the Change, Skip and Add
    // buttons.
    sc.word.clear();
    sc.suggestions.clear();
    sc.chosen = -1;
    return false;
}

// Run once a frame while the window is open. The buttons act at once, in the middle of drawing,
// through FindNextMisspelling, ChangeWord and AddOwnWord, and what they leave in spellchecker is
// what the next frame shows.
void App::DrawSpellchecker()
{
    SpellcheckerState& sc = spellchecker;
    if (!sc.open)
        return;
    const float s = host ? host->DpiScale() : 1.0f;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float spacing = style.ItemSpacing.x;

    // The bottom row: scope, Check and the word count on the left, Close at
    // the right edge or, when the window is too narrow, on a line of its own.
    ui::SplitPanes bottom;
    bottom.listWidth = 180 * s + spacing + 90 * s + spacing + ImGui::CalcTextSize("000000 words").x;
    bottom.formWidth = 90 * s;
    bottom.Constrain(300 * s, 0);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // The pivot (1, 1) makes this the window's bottom right corner, 20 and 60 scaled pixels in
    // from the work area's; it counts only until the window has a remembered place.
    ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + viewport->WorkSize.x - 20 * s,
                                viewport->WorkPos.y + viewport->WorkSize.y - 60 * s),
        ImGuiCond_FirstUseEver, ImVec2(1, 1));
    ui::Window window{"Spellchecker", &sc.open, dock::kWindowNoDocking, ImVec2(600 * s, 400 * s)};
    if (!window)
        return;

    if (dictionary.words.empty()) {
        ImGui::TextWrapped("There's no dictionary yet: it's downloaded from the website (like the statement banks).");
        if (dictionariesDownload.Busy())
            ImGui::TextUnformatted("Downloading...");
        else if (ImGui::Button("Download now"))
            DownloadDictionaries(true);
        return;
    }

    // Asked for before the two children are drawn, so that they leave room for the bottom row. The
    // minimum of 1 matters because ImGui reads a child size of zero or less as "fill what is
    // left".
    const float reserve = bottom.Arrange(0);
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const float height = std::max(avail.y - reserve, 1.0f);
    if (ImGui::BeginChild("##check", ImVec2(std::max(avail.x - 190 * s - spacing, 1.0f), height))) {
        if (!sc.word.empty()) {
            ImGui::TextUnformatted("Not in the dictionary:");
            ImGui::PushFont(uiFonts.bold, 0);
            ImGui::TextUnformatted(sc.word.c_str());
            ImGui::PopFont();
            ImGui::TextUnformatted("Change to:");
            ImGui::SetNextItemWidth(-FLT_MIN);
            ImGui::InputText("##change", sc.changeTo.data(), sc.changeTo.size());
            ImGui::TextUnformatted("Suggestions:");
            if (ImGui::BeginListBox("##suggest", ImVec2(-FLT_MIN, 150 * s))) {
                for (size_t i = 0; i < sc.suggestions.size(); i++) {
                    ImGui::PushID(int(i));
                    if (ImGui::Selectable(sc.suggestions[i].c_str(), sc.chosen == int(i))) {
                        sc.chosen = int(i);
                        SetChangeTo(sc, sc.suggestions[i]);
                    }
                    ImGui::PopID();
                }
                ImGui::EndListBox();
            }
            // The row shared out, each button at least as wide as its words.
            float w[] = {ui::ButtonWidth("Change"), ui::ButtonWidth("Skip"), ui::ButtonWidth("Add to my words")};
            ui::ShareRow(w, 3, ImGui::GetContentRegionAvail().x, spacing);
            // The button stands first in the condition so that it is drawn even when no section is
            // being written in; the press then does nothing.
            if (ImGui::Button("Change", ImVec2(w[0], 0)) && pageEditor.writing)
                ChangeWord(*this);
            ui::SameLineIfFits(w[1]);
            if (ImGui::Button("Skip", ImVec2(w[1], 0))) {
                // Has to be in the set before FindNext runs, which then passes over this word
                // wherever it turns up again.
                sc.skipped.insert(sc.word);
                FindNext(*this);
            }
            ui::SameLineIfFits(w[2]);
            if (ImGui::Button("Add to my words", ImVec2(w[2], 0))) {
                // Added before the search goes on, as the search leaves out the own words. A
                // refused word is left behind too, since the caret is already past it.
                const std::string refused = AddOwnWord(sc.word);
                if (!refused.empty())
                    SetStatus(refused);
                FindNext(*this);
            }
            ui::Tooltip("Your words are kept with your login, and used on every computer you sign in on.");
        } else {
            ImGui::TextWrapped("Press Check to look for words that aren't in the dictionary or your words. Each one "
                               "is selected on the page.");
        }
    }
    // EndChild is due even when BeginChild returned false, unlike EndListBox above.
    ImGui::EndChild();

    ImGui::SameLine();
    if (ImGui::BeginChild("##own", ImVec2(0, height))) {
        ImGui::TextUnformatted("Your words:");
        // Pointers into the set spare copying each word every frame. They hold only until the set
        // changes, so Delete's erase comes after the list has been drawn.
        std::vector<const std::string*> words;
        words.reserve(ownWords.words.size());
        for (const std::string& w : ownWords.words)
            words.push_back(&w);
        std::sort(words.begin(), words.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
        const float button = ImGui::GetFrameHeight();
        const float listHeight = std::max(ImGui::GetContentRegionAvail().y - button - style.ItemSpacing.y, 1.0f);
        if (ImGui::BeginListBox("##ownwords", ImVec2(-FLT_MIN, listHeight))) {
            for (const std::string* w : words)
                if (ImGui::Selectable(w->c_str(), *w == sc.ownSelected))
                    sc.ownSelected = *w;
            ImGui::EndListBox();
        }
        // The selection is a copy of the word and can outlast it, so Delete is enabled only while
        // the set still has it.
        const bool deletable = !sc.ownSelected.empty() && ownWords.words.count(sc.ownSelected) != 0;
        ImGui::BeginDisabled(!deletable);
        if (ImGui::Button("Delete", ImVec2(-FLT_MIN, 0))) {
            // The selection is the key to erase, so it is cleared afterwards; saving comes last
            // because it writes out the whole remaining set.
            ownWords.words.erase(sc.ownSelected);
            sc.ownSelected.clear();
            SaveOwnWords();
        }
        ImGui::EndDisabled();
    }
    ImGui::EndChild();

    ImGui::Separator();
    const char* scopes[] = {"This section", "This pupil", "All listed pupils"};
    ImGui::SetNextItemWidth(180 * s);
    // The entry's index is the scope FindNextMisspelling tests: 0 the section, 1 the pupil, 2 the
    // listed pupils.
    ui::Combo("##scope", &sc.scope, scopes, 3);
    ImGui::SameLine();
    if (ImGui::Button("Check", ImVec2(90 * s, 0)) && !FindNextMisspelling(true))
        SetStatus("No spelling mistakes found.");
    ImGui::SameLine();
    ImGui::Text("%d words", int(dictionary.words.size()));
    ui::Tooltip("Words in the dictionary.");
    bottom.StartForm();
    if (ImGui::Button("Close", ImVec2(90 * s, 0)))
        sc.open = false;
}

} // namespace qv
