// The console editor's completion list and hover popup: the App gathers what
// the engine and registry know and script/completion.h decides.
#include "app/app.h"
#include "imgui.h"

#include <algorithm>

#include "script/completion.h"
#include "texteditor/text_editor.h"

namespace qv {

namespace {

// Gathers the facts for one completion or hover request. The functions in it hold a reference to
// the engine and a bare pointer to the editor, so the result must be used up before either is
// replaced. Both must exist: the two callers test for them first.
script::ScriptKnowledge Knowledge(App& app)
{
    script::ScriptKnowledge known;
    script::Engine& engine = *app.scripts.engine;
    known.api = engine.apiName;
    known.registry = &app.commands;
    for (const script::Helper& h : engine.helpers) {
        known.helpers.push_back(h.name);
        // Filled in step with known.helpers, so the same index in both lists means the same
        // helper.
        known.helperHelp.emplace_back(h.signature, h.help);
    }
    known.inPlugin = !app.ConsolePluginId().empty();
    known.globals = [&engine] { return engine.GlobalNames(); };
    known.members = [&engine](const std::string& table) {
        std::map<std::string, std::vector<std::string>> all = engine.MemberNames();
        auto it = all.find(table);
        return it == all.end() ? std::vector<std::string>{} : it->second;
    };
    TextEditor* editor = app.scripts.editor.get();
    known.identifiers = [editor](const std::string& prefix, const std::function<void(const std::string&)>& add) {
        editor->document.forEachDistinctIdentifier(prefix, add);
    };
    return known;
}

} // namespace

void App::ScriptAutocomplete(texteditor::AutoCompleteState& state)
{
    // Emptied before the early returns, so a request that can't be answered shows no list instead
    // of the previous one.
    state.suggestions.clear();
    if (!scripts.editor || !scripts.engine)
        return;
    const TextEditor& editor = *scripts.editor;
    size_t line = state.position.line;
    if (line >= editor.document.lines.size())
        return;
    // The position may lie past the end of the line: column 12 on a line of 8 glyphs becomes 8.
    size_t column = std::min(state.position.column, editor.document.lines[line].size());
    std::string before = editor.document.getText({line, 0}, {line, column});
    script::Completions found(state.searchTerm);
    script::Complete(before, Knowledge(*this), found);
    state.suggestions = std::move(found).Sorted();
}

void App::ShowScriptHelp(const texteditor::DocPos& at)
{
    if (!scripts.editor || !scripts.engine)
        return;
    std::string line = scripts.editor->getLineText(at.line);
    // The pointer's column counts glyphs; the word rules walk bytes.
    size_t column = std::min(at.column, scripts.editor->document.lines.size() > at.line
            ? scripts.editor->document.lines[at.line].size() : 0);
    std::string upTo = scripts.editor->document.getText({at.line, 0}, {at.line, column});
    // The length of the text before the pointer is the byte offset. In "é = x" the x is at column
    // 4, but é takes two bytes in UTF-8, so upTo holds 5.
    std::string word = script::HoverWord(line, upTo.size());
    script::Engine& engine = *scripts.engine;
    bool paused = scripts.Paused();
    // The engine is asked for a value only while a script is paused. Otherwise the answer is empty
    // and the help has to come from the gathered knowledge.
    script::HoverHelp help = script::HelpFor(word, Knowledge(*this), [&](const std::string& name) {
        return paused ? engine.ValueOf(name) : std::string();
    });
    if (help.heading.empty())
        return;
    float size = ImGui::GetFontSize();
    if (help.isValue)
        ImGui::PushTextWrapPos(size * 40);
    ImGui::TextUnformatted(help.heading.c_str());
    if (help.isValue)
        ImGui::PopTextWrapPos();
    if (!help.body.empty()) {
        ImGui::PushTextWrapPos(size * 32);
        ImGui::TextUnformatted(help.body.c_str());
        ImGui::PopTextWrapPos();
    }
}

} // namespace qv
