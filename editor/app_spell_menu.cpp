// The spelling menu of a right click on a word of the page: the other words
// of its quick-replace group, or suggestions for a misspelt word and adding
// it to the teacher's own words, with the edit menu below.
#include <algorithm>

#include "app/app.h"
#include "core/widgets.h"
#include "editor/app_page_menus.h"
#include "editor/suggestions.h"
#include "imgui.h"

namespace qv {

bool App::PrepareSpellMenu(const std::string& text, uint64_t begin, uint64_t end)
{
    end = std::min<uint64_t>(end, text.size());
    if (begin >= end)
        return false;
    SpellMenuState& m = spellMenu;
    m.begin = begin;
    m.end = end;
    m.word = text.substr(size_t(begin), size_t(end - begin));
    m.choices.clear();
    m.alternatives = false;
    if (settings.quick_replace) {
        if (const std::vector<std::string>* group = quickReplace.Find(m.word)) {
            for (const std::string& other : *group)
                if (other != m.word)
                    m.choices.push_back(other);
            m.alternatives = true;
            m.open = true;
            return true;
        }
    }
    // Offered whether or not the page marks mistakes in red.
    if (!dictionary.words.empty() && !spelling::IsKnownWord(m.word, dictionary, &ownWords)) {
        m.choices = spelling::Suggest(m.word, dictionary, &ownWords, 8);
        m.open = true;
        return true;
    }
    return false;
}

void App::ApplySpellChoice(const std::string& choice)
{
    CommitTyping();
    if (!pageEditor.writing || pageEditor.pupil != pupil || pupil < 0 || pupil >= int(view.rows.size()))
        return;
    const int at = pageEditor.section;
    if (at < 0 || size_t(at) >= view.rows[size_t(pupil)].sections.size())
        return;
    std::string text = view.rows[size_t(pupil)].sections[size_t(at)].text;
    const SpellMenuState& m = spellMenu;
    // The word may have changed since the menu opened: then nothing is written.
    if (text.size() < m.end || m.end < m.begin || text.compare(size_t(m.begin), size_t(m.end - m.begin), m.word) != 0)
        return;
    text.replace(size_t(m.begin), size_t(m.end - m.begin), choice);
    if (SetSectionText(pupil, at, text, "Spelling").empty())
        typing.caret = typing.anchor = int(m.begin + choice.size());
}

void App::DrawSpellMenu()
{
    SpellMenuState& m = spellMenu;
    if (m.open) {
        m.open = false;
        ImGui::OpenPopup("SpellMenu");
    }
    if (!ImGui::BeginPopup("SpellMenu"))
        return;
    if (!pageEditor.writing || pupil < 0 || pupil >= int(view.pupils.size())) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    std::string quoted = "\"";
    quoted += m.word;
    quoted += '"';
    if (m.alternatives)
        ImGui::TextUnformatted(("Instead of " + quoted + ":").c_str());
    else if (m.choices.empty())
        ImGui::TextUnformatted(("No suggestions for " + quoted).c_str());
    std::string chosen;
    for (size_t i = 0; i < m.choices.size(); i++) {
        ImGui::PushID(int(i));
        if (ui::IconMenuItem(nullptr, m.choices[i].c_str()))
            chosen = m.choices[i];
        ImGui::PopID();
    }
    if (!m.alternatives) {
        ImGui::Separator();
        if (ui::IconMenuItem(nullptr, ("Add " + quoted + " to your words").c_str())) {
            AddOwnWord(m.word);
            ImGui::CloseCurrentPopup();
        }
    }
    ImGui::Separator();
    editor::DrawEditMenu(*this);
    if (!chosen.empty()) {
        ApplySpellChoice(chosen);
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

} // namespace qv
