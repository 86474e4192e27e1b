// The index of the text's identifiers that completion reads, against a walk
// of every glyph, through each kind of edit: it must give what the walk
// gives, once each and in byte order, at every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/texteditor/editor_frame.h"
#include "texteditor/text_editor.h"

using qv::TextEditor;
using DocPos = TextEditor::DocPos;
using Names = std::vector<std::string>;

namespace {

Names Walked(const TextEditor& e, const std::string& prefix)
{
    Names words;
    e.document.forEachIdentifier(prefix, [&](const std::string& w) { words.push_back(w); });
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

// Keeps the names just as the index hands them out, neither sorted nor thinned, so a repeated or
// misplaced name fails the comparison.
Names Indexed(TextEditor& e, const std::string& prefix)
{
    Names words;
    e.document.forEachDistinctIdentifier(prefix, [&](const std::string& w) { words.push_back(w); });
    return words;
}

std::string Script(int lines, const std::string& name)
{
    std::string text;
    for (int i = 0; i < lines; i++)
        text += "local " + name + std::to_string(i) + " = count" + std::to_string(i % 7) + " + Total -- not" +
                std::to_string(i) + "\n";
    return text;
}

} // namespace

TEST(EditorIdentifiers, TheIndexGivesWhatTheWalkGivesAfterEveryEdit)
{
    TextEditor e = qv::test::LuaEditor(Script(300, "total") + "x = t\u00f6ne .. \"in a string\" .. Tone\n");
    // The steps run in order on one editor, and their positions refer to the text the earlier ones
    // left. A step put in between can shift the lines that later ones mean.
    struct Step {
        const char* what;
        std::function<void(TextEditor&)> edit;
    } steps[] = {
        {"nothing yet", [](TextEditor&) {}},
        {"rename one on a line", [](TextEditor& t) { t.replaceRange({5, 6}, {5, 12}, "renamed"); }},
        {"add one to a line", [](TextEditor& t) { t.replaceRange({7, 6}, {7, 6}, "extra, "); }},
        {"remove the only one of its name", [](TextEditor& t) { t.replaceRange({7, 6}, {7, 13}, ""); }},
        {"remove one that others share", [](TextEditor& t) { t.replaceRange({9, 24}, {9, 29}, "1"); }},
        {"undo", [](TextEditor& t) { t.undo(); }},
        {"undo again", [](TextEditor& t) { t.undo(); }},
        {"redo", [](TextEditor& t) { t.redo(); }},
        {"type a letter", [](TextEditor& t) { t.setCursor({12, 12}); t.typeCharacter(u'z'); }},
        {"backspace it", [](TextEditor& t) { t.deleteBackward(false); }},
        {"paste many lines", [](TextEditor& t) { t.setCursor({20, 0}); t.pasteText(Script(120, "pasted")); }},
        {"undo the paste", [](TextEditor& t) { t.undo(); }},
        {"redo the paste", [](TextEditor& t) { t.redo(); }},
        {"delete a line", [](TextEditor& t) { t.setCursor({30, 3}); t.deleteLines(); }},
        {"delete many lines", [](TextEditor& t) { t.replaceRange({40, 0}, {200, 0}, ""); }},
        {"join two lines", [](TextEditor& t) { t.setCursor({50, 0}); t.deleteBackward(false); }},
        {"split a line", [](TextEditor& t) { t.replaceRange({60, 10}, {60, 10}, "\n"); }},
        {"comment a line out", [](TextEditor& t) { t.setCursor({3, 0}); t.toggleLineComments(); }},
        // The lines after it change colour without being edited.
        {"open a long comment", [](TextEditor& t) { t.replaceRange({70, 0}, {70, 0}, "--[["); }},
        {"close it again", [](TextEditor& t) { t.undo(); }},
        {"undo every step", [](TextEditor& t) { while (t.transactions.undoIndex > 0) t.undo(); }},
        {"lines put back as they were", [](TextEditor& t) {
             std::vector<TextEditor::Line> kept = t.document.lines;
             t.replaceRange({2, 6}, {2, 12}, "gone");
             // Reading the index after this frame makes it take in "gone", so it has to give that
             // name up again once the old lines return.
             qv::test::EditorFrame(t);
             (void)Indexed(t, "");
             t.document.lines = std::move(kept);
             // The lines were swapped without an editing method, so the change is flagged by hand.
             t.document.changed = true;
         }},
        {"no colouring", [](TextEditor& t) { t.setLanguage(nullptr); }},
        {"colouring again", [](TextEditor& t) { t.setLanguage(&TextEditor::Language::Lua()); }},
        {"a new text", [](TextEditor& t) { t.setText("local a, B = c\nreturn a"); }},
        {"a long text again", [](TextEditor& t) { t.setText(Script(50, "again")); }},
    };
    // The empty prefix asks for every name. Letter case is ignored, as the last check shows with
    // "AGAIN4", so "PAST" asks for the pasted names and "T" for total, Total and Tone alike. No
    // step makes a name starting with "zz", which covers the empty result.
    const Names prefixes{"", "tot", "T", "re", "PAST", "t\u00f6", "zz"};
    for (const Step& step : steps) {
        step.edit(e);
        // Before the frame colours the change, and after.
        for (const std::string& prefix : prefixes)
            EXPECT_EQ(Indexed(e, prefix), Walked(e, prefix)) << step.what << ", before the frame, prefix " << prefix;
        // The index has just been read with the colours from before this update, so the second
        // pass also shows that it follows names which only a change of colour adds or removes.
        qv::test::EditorFrame(e);
        for (const std::string& prefix : prefixes)
            EXPECT_EQ(Indexed(e, prefix), Walked(e, prefix)) << step.what << ", prefix " << prefix;
    }
    // What the steps leave, spelt out.
    EXPECT_EQ(Indexed(e, "AGAIN4"), (Names{"again4", "again40", "again41", "again42", "again43", "again44",
                                       "again45", "again46", "again47", "again48", "again49"}));
}
