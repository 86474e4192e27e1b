// Files kept on this computer that can't be read: the changes not yet sent
// ("pending.dat") are set aside under a name of their own, so nothing writes
// over them, and the teacher is told in plain words; an unreadable copy of
// the school ("copy.dat") is said to be one, not taken for no copy at all.
#pragma once
#include <filesystem>
#include <string>

namespace qv {

// What reading "copy.dat" found.
enum class CopyRead {
    Read,      // readable, with at least one reply
    Missing,   // no such file
    Unsealed,  // there, but it doesn't open with this password (or it's damaged)
    Damaged,   // it opens, but what it holds isn't a copy of the school
};

// "pending.dat" beside itself as "pending-unreadable-<stamp>.dat", or with
// " (2)", " (3)"... before ".dat" when that is taken.
std::filesystem::path SetAsideName(const std::filesystem::path& file, const std::string& stamp);
// Moves the file there; the name it went to, or empty when it couldn't move.
std::filesystem::path SetAside(const std::filesystem::path& file, const std::string& stamp);

// The status line's words for a "pending.dat" that couldn't be read (some:
// only some of its changes), naming where it went (empty: it couldn't move).
std::string UnreadablePendingMessage(bool some, const std::filesystem::path& aside);
// The status bar's words in place of "All saved" while that holds.
inline constexpr const char* kUnreadablePendingWords = "Changes kept here couldn't be read";

// What a sign-in that got no answer adds, after the reason, when a copy is
// there but can't be used; empty when there is none to speak of.
std::string UnusableCopyNote(CopyRead copy);
// Working offline asked for, with a copy that opens but is damaged.
inline constexpr const char* kDamagedCopyMessage =
    "The copy of this school on this computer couldn't be read: it's damaged. Sign in online once to make a new one.";

} // namespace qv
