// The ordinary words of English, built into the program (generated at build
// time from SCOWL's British English list, Debian's wbritish): what the names
// filter leaves alone when a pupil's name is also a word and stands in small
// letters, with or without a downloaded spelling dictionary.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qv::ai {

// Whether a word written in small letters (UTF-8) is one of the list's.
// Names aren't: the list keeps only the words it writes in small letters.
bool IsOrdinaryWord(std::string_view lowerWord);

// The generated list, searched where it lies: sorted byte-wise, in blocks
// of words that each begin where kOrdinaryWordBlocks says. A word is one
// byte, how many leading bytes it shares with the word before it in its
// block (0 for a block's first), then the rest of its bytes and a line feed.
extern const char kOrdinaryWords[];
extern const size_t kOrdinaryWordsSize;
extern const uint32_t kOrdinaryWordBlocks[];
extern const size_t kOrdinaryWordBlockCount;
extern const size_t kOrdinaryWordCount;
// The list's copyright and permission notice, which its licence asks every
// copy to carry.
extern const char kOrdinaryWordsNotice[];

} // namespace qv::ai
