// The Linux stand-in for the account's own protection key: a random key in a
// private file of the user's, outside the program's data folders, so that a
// copied data folder can't be opened anywhere else.
#pragma once
#include <filesystem>
#include <string>

namespace qv::platform {

// $XDG_DATA_HOME (or ~/.local/share) / "quorvale-keys", mode 0700; empty
// when there is no home.
std::filesystem::path UserKeyFolder();

// The user's 32-byte key, made on first use (mode 0600); false when it can't
// be read or made.
bool UserKey(std::string& key);

} // namespace qv::platform
