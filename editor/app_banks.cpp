// The statement bank library as the application object holds it, which bank
// a section uses, and adding a statement to the current section: the one way
// a statement enters a section, from the panes, favourites, menus and the
// "statement.insert" command.
#include "app/app.h"

#include <algorithm>
#include <system_error>

#include "core/file_names.h"
#include "core/text.h"
#include "editor/banks.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "school/demo_school.h"
#include "server/banks.h"

namespace qv {

namespace {

// The blank a statement needs after the character before it.
std::string Separator(char before, bool twoSpaces)
{
    // With twoSpaces, "Good work." is followed by two blanks but "Good work," by one; without it
    // the answer is one blank in both cases.
    bool sentence = before == '.' || before == '!' || before == '?';
    return twoSpaces && sentence ? "  " : " ";
}

} // namespace

// The order matters: the settings folder comes second because its banks replace those already
// loaded with the same name and kind. The demonstration banks are used only when neither folder
// gave one. Pointers that BankForSection returned earlier point into the old list and must not be
// kept across a call.
void App::LoadBanks()
{
    // A fresh object also resets ownCount and the demonstration flag, so loading again doesn't add
    // to the last load.
    banks = StatementBanks();
    LoadBankFolder(platform::LocalFolder() / "banks", false);
    LoadBankFolder(platform::SettingsFolder() / "banks", true);
    if (banks.list.empty()) {
        banks.demonstration = true;
        for (const auto& [name, text] : MakeDemoBanks()) {
            banks::Bank bank;
            banks::ParseBank(text, bank);
            banks::NameFromFile(name, bank);
            banks.list.push_back(std::move(bank));
        }
    }
    // Stable, so banks with the same name keep the order they were loaded in; BankForSection falls
    // back on the first of them.
    std::stable_sort(banks.list.begin(), banks.list.end(),
        [](const banks::Bank& a, const banks::Bank& b) { return a.name < b.name; });
}

// A folder that is missing or can't be opened sets ec, and the loop then adds nothing. A file that
// can't be read or parsed is passed over and the rest still load.
void App::LoadBankFolder(const std::filesystem::path& folder, bool own)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Only the folder's own files: a link could lead anywhere on the
        // computer, so it is never followed.
        std::error_code statusError;
        if (it->is_symlink(statusError) || !it->is_regular_file(statusError)
            || ToLower(Utf8FromPath(it->path().extension())) != ".txt")
            continue;
        std::string bytes;
        banks::Bank bank;
        if (!platform::ReadFile(it->path(), bytes) || !banks::ParseBank(bytes, bank))
            continue;
        banks::NameFromFile(ValidUtf8(Utf8FromPath(it->path().stem())), bank);
        if (own) {
            banks.ownCount++;
            // Before the push below, or the new bank would be removed as its own duplicate. A bank
            // with the same name but another kind stays.
            std::erase_if(banks.list,
                [&](const banks::Bank& b) { return b.name == bank.name && b.kind == bank.kind; });
        }
        banks.list.push_back(std::move(bank));
    }
}

bool App::BankAllowed(const std::string& name) const
{
    // Without a school, or before it has subjects, there is no offer to check against, so every
    // bank may be used.
    if (!signedIn || schoolData.subjects.empty())
        return true;
    for (const legacy::OfferedBank& offered : legacy::ParseBanks(schoolData.details.banks, schoolData.subjects))
        if (EqualsNoCase(offered.name, name))
            return true;
    return false;
}

// The key for settings.subject_bank. Subject 12 gives "12"; a section without a subject number,
// titled "Art", gives "t:Art". The prefix keeps a section titled "12" apart from subject 12. Empty
// when there is no such section.
std::string App::SectionSubjectKey(int sectionIndex) const
{
    if (!HasSection(pupil, sectionIndex))
        return "";
    const ReportSection& s = view.LayoutForRow(pupil).sections[static_cast<size_t>(sectionIndex)];
    return s.subject != 0 ? std::to_string(s.subject) : "t:" + s.title;
}

// The user's choice for the subject comes first, then the bank the section names, or else its
// title. The result points into banks.list and holds only until the list changes; it is null when
// no allowed bank fits.
const banks::Bank* App::BankForSection(int sectionIndex) const
{
    if (!HasSection(pupil, sectionIndex))
        return nullptr;
    const ReportSection& s = view.LayoutForRow(pupil).sections[static_cast<size_t>(sectionIndex)];

    auto own = settings.subject_bank.find(SectionSubjectKey(sectionIndex));
    if (own != settings.subject_bank.end()) {
        const std::string& choice = own->second;
        // "Maths|1" means the bank Maths of kind 1; "Maths" without a bar takes the first bank of
        // that name, whatever its kind. A choice that is no longer loaded or allowed falls through
        // to the section's own bank.
        size_t bar = choice.find('|');
        std::string name = choice.substr(0, bar);
        bool anyKind = bar == std::string::npos;
        int kind = anyKind ? 0 : static_cast<int>(std::strtol(choice.c_str() + bar + 1, nullptr, 10));
        for (const banks::Bank& b : banks.list)
            if (b.name == name && (anyKind || b.kind == kind) && BankAllowed(b.name))
                return &b;
    }

    std::string name = s.bank.empty() ? s.title : s.bank;
    if (!BankAllowed(name))
        return nullptr;
    int wanted = std::clamp(settings.bank_type, 0, 2);
    // Kept in case the wanted kind doesn't exist: with kind 2 wanted and only 0 and 1 loaded, the
    // one earlier in the list is used.
    const banks::Bank* first = nullptr;
    for (const banks::Bank& b : banks.list) {
        if (b.name != name)
            continue;
        if (b.kind == wanted)
            return &b;
        if (!first)
            first = &b;
    }
    return first;
}

// Returns SetSectionText's refusal, if it gives one. An empty string doesn't prove that a
// statement was added: the early ways out return it too.
std::string App::AddStatement(const std::string& statement)
{
    if (SectionLocked(pupil, section, true))
        return "";
    if (TellGridSection(pupil, section))
        return "";
    const std::string& title = view.LayoutForRow(pupil).sections[static_cast<size_t>(section)].title;
    std::string prepared = banks::PrepareStatement(statement, title, settings.two_spaces);
    if (prepared.empty())
        return ""; // a level code alone: nothing to add
    // A bullet brings its own line break, so it needs no blank before it.
    bool bullet = prepared[0] == '\n';

    if (pageEditor.writing && pageEditor.section == section) {
        // Called before the text is read, so the copy changed below includes what it commits.
        CommitTyping();
        std::string text = view.rows[static_cast<size_t>(pupil)].sections[static_cast<size_t>(section)].text;
        // A caret past the end would make insert throw: 50 in a text of 40 bytes becomes 40.
        size_t caret = static_cast<size_t>(std::clamp<int64_t>(typing.caret, 0, static_cast<int64_t>(text.size())));
        std::string insert = prepared;
        if (caret > 0 && !bullet && text[caret - 1] != ' ' && text[caret - 1] != '\n')
            insert = Separator(text[caret - 1], settings.two_spaces) + insert;
        text.insert(caret, insert);
        std::string refusal = SetSectionText(pupil, section, text, "Add statement");
        // The caret moves only when the text was taken: from 10, an insert of 22 bytes puts it at
        // 32. Setting the anchor to the same place leaves nothing selected.
        if (refusal.empty())
            typing.caret = typing.anchor = static_cast<int>(caret + insert.size());
        return refusal;
    }
    std::string text = view.rows[static_cast<size_t>(pupil)].sections[static_cast<size_t>(section)].text;
    // The empty check comes first because back() needs at least one character.
    if (!text.empty() && !bullet && text.back() != ' ' && text.back() != '\n')
        text += Separator(text.back(), settings.two_spaces);
    return SetSectionText(pupil, section, text + prepared, "Add statement");
}

} // namespace qv
