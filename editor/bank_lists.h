// What the Banks and Statements panes list: a bank's label, the key that
// tells them the section's bank changed, the tabs shown under the Curriculum
// or General button, the level buttons, and the search of every bank.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "editor/banks.h"

namespace qv::editor {

// " (Levels)" or " (Full)" after the kind's bank; nothing for a plain one.
const char* BankKindSuffix(int kind);
// Display name, "|" and kind; "" for no bank.
std::string BankKey(const banks::Bank* bank);

// Indexes of the bank's tabs of that sort (general or curriculum); all of
// them when it has none of that sort.
std::vector<int> ShownTabs(const banks::Bank& bank, bool general);

// The level buttons show for two or more levels, or for one with a name.
bool ShowsLevels(const banks::Tab& tab);

// An index brought into 0..count-1 (0 when count is 0).
int ClampIndex(int index, size_t count);

// Every statement (not heading) of the banks that allowed accepts whose text
// holds text, ASCII case ignored; sorted by bytes, repeats dropped, at most
// 10,000. Empty text finds nothing.
std::vector<std::string> SearchBanks(const std::vector<banks::Bank>& list, const std::string& text,
    const std::function<bool(const std::string& name)>& allowed);

} // namespace qv::editor
