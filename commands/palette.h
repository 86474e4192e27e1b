// The command palette's rules: which commands a filter finds, the row kept
// highlighted, and what a run leaves behind.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"

namespace qv::cmd {

// The filter is a whole command line to run: it holds an "=".
bool IsPaletteLine(std::string_view filter);
// The indices of the commands the filter finds, in registration order: each
// of its words (split at blanks, words with "=" left out) occurs in the
// command's name, a blank and its title, letters compared without case.
std::vector<int> PaletteMatches(const std::vector<Command>& commands, std::string_view filter);
// The highlighted row brought into the matches; 0 when there are none.
int ClampPaletteRow(int selected, size_t matches);
// The rows the list shows: one at least, twelve at most, then it scrolls.
inline constexpr int kPaletteRows = 12;
int PaletteRows(size_t matches);
// What the palette says after a run: the result's text, "Done." for none,
// with a warning sign in front of a failure.
std::string PaletteResultText(const Result& result);
// A run that closes the palette: ok, one line, and the command changes
// something (a read-only command's answer is there to be read).
bool PaletteClosesAfter(const Result& result, bool readOnly);

} // namespace qv::cmd
