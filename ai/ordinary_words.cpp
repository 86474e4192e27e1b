/*
 * Looks a word up in the packed list without unpacking it all. A binary search over the blocks'
 * first words finds the one block that could hold it, and a walk through that block rebuilds each
 * word from the one before.
 */
#include "ai/ordinary_words.h"

#include <cstring>

namespace qv::ai {

namespace {

// The first word of a block, as written whole after its leading 0.
std::string_view FirstWord(size_t block)
{
    const char* start = kOrdinaryWords + kOrdinaryWordBlocks[block] + 1;
    const char* end = static_cast<const char*>(std::memchr(start, '\n', size_t(kOrdinaryWords + kOrdinaryWordsSize - start)));
    return std::string_view(start, size_t(end - start));
}

} // namespace

bool IsOrdinaryWord(std::string_view lowerWord)
{
    if (lowerWord.empty() || lowerWord.size() > 255)
        return false;
    // The last block whose first word isn't after the word.
    size_t low = 0, high = kOrdinaryWordBlockCount;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (FirstWord(middle) <= lowerWord)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == 0)
        return false;
    const char* at = kOrdinaryWords + kOrdinaryWordBlocks[low - 1];
    const char* end = kOrdinaryWords + (low < kOrdinaryWordBlockCount ? kOrdinaryWordBlocks[low] : kOrdinaryWordsSize);
    char word[256];
    size_t length = 0;
    while (at < end) {
        // The count says how much of the last word to keep: after "care", a 3 and "t" make "cart".
        length = static_cast<unsigned char>(*at++);
        while (*at != '\n')
            word[length++] = *at++;
        ++at;
        const std::string_view read(word, length);
        // The words are sorted, so the first one not below lowerWord settles the answer.
        if (read >= lowerWord)
            return read == lowerWord;
    }
    return false;
}

} // namespace qv::ai
