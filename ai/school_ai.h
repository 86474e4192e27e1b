// The school's AI settings, carried by seven of the school's details
// variables: one account for the whole school, whether teachers may use
// their own, and each teacher's AI level (0 No AI, 1 Rewrite only,
// 2 Rewrite and new text, 3 Everything).
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ai/provider.h"

namespace qv::ai {

struct SchoolAi {
    bool configured = false; // a known provider, and a key or the local server
    Account account;         // named "School AI" once read
    std::string key;         // plain; only ever stored scrambled
    bool ownAccounts = true;
    int defaultLevel = 3;
    std::map<int, int> levels; // teacher id -> level 0..3
};

// What the school's key is scrambled with. Not a secret: it only keeps the
// key from being read at a glance in the school's details, and copies of the
// program that wrote keys with it must keep reading them.
inline constexpr const char* kDefaultKeyPhrase = "Zoverodozud tide beacon Z";

// "anthropic", "openai", "google" or "local" in any letter case.
bool ParseProvider(std::string_view text, Provider& provider);
// The variable trimmed of spaces, tabs, CR and LF; "" when it isn't there.
std::string SchoolVariable(const std::map<std::string, std::string>& variables, const std::string& name);
// n bytes: SHA-256 blocks of phrase, the trimmed, lower-cased licence code
// and a counter from 0.
std::string SchoolKeystream(std::string_view licence, size_t n, std::string_view phrase = kDefaultKeyPhrase);
// "qv1:" and base64 of the scrambled key back as the plain key; "" for
// anything unreadable.
std::string UnscrambleSchoolKey(std::string_view stored, std::string_view licence,
                                std::string_view phrase = kDefaultKeyPhrase);
SchoolAi ReadSchoolAi(const std::map<std::string, std::string>& variables, std::string_view licence,
                      std::string_view phrase = kDefaultKeyPhrase);
// Always the seven pairs, in the order the school's variables keep them.
std::vector<std::pair<std::string, std::string>> SchoolAiVariables(const SchoolAi& settings, std::string_view licence,
                                                                   std::string_view phrase = kDefaultKeyPhrase);
// The texts the settings are read from, joined with 0x1F after the licence
// code and after each variable as it stands: a change of any of them reads
// the settings again.
std::string SchoolAiSource(const std::map<std::string, std::string>& variables, std::string_view licence);

} // namespace qv::ai
