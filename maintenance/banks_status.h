// The words at the foot of the Statement banks pane.
#pragma once
#include <string>

namespace qv {

// Where the banks come from: the demonstration note, or how many there are
// with the published version and the teacher's own count when there are any.
std::string BanksSourceLine(bool demonstration, int count, const std::string& version, int own);
// The progress bar's text while files come: "Downloading statement banks 2 / 5".
std::string BanksProgressText(int done, int total);

} // namespace qv
