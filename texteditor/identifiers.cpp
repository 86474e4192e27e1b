// The identifiers of the editor's text, as the colouring marked them: read
// from the glyphs, or from an index kept line by line so that completion on
// a long script reads only the lines changed since it last asked.
#include <algorithm>

#include "texteditor/chars.h"
#include "texteditor/document.h"
#include "texteditor/language.h"

namespace qv::texteditor {

namespace {

bool isIdentifier(const Glyph& g) { return g.colour == palette::identifier || g.colour == palette::knownIdentifier; }

char16_t lowerAscii(char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c - 'A' + 'a') : c; }

bool asciiOnly(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; });
}

// Each run of identifier glyphs on the line, in order; with an ASCII prefix
// only the runs starting with it (case-blind), and no word is built for the rest.
template <class Callback>
void identifiersOf(const Line& line, std::string_view prefix, bool ascii, std::string& word, Callback&& callback)
{
    const size_t size = line.size();
    const Glyph* glyphs = line.glyphs.data();
    for (size_t i = 0; i < size;) {
        if (!isIdentifier(glyphs[i])) {
            i++;
            continue;
        }
        size_t end = i;
        while (end < size && isIdentifier(glyphs[end]))
            end++;
        bool wanted = !ascii || end - i >= prefix.size();
        for (size_t k = 0; wanted && ascii && k < prefix.size(); k++)
            wanted = lowerAscii(glyphs[i + k].codepoint) == lowerAscii(char16_t((unsigned char)prefix[k]));
        if (wanted) {
            // ASCII, as identifiers mostly are, goes in at once.
            word.resize(end - i);
            size_t n = 0;
            for (size_t k = i; k < end && glyphs[k].codepoint < 0x80; k++, n++)
                word[n] = char(glyphs[k].codepoint);
            word.resize(n);
            for (size_t k = i + n; k < end; k++)
                appendUtf8(word, glyphs[k].codepoint);
            callback(word);
        }
        i = end;
    }
}

bool startsWithAscii(const std::string& word, std::string_view prefix)
{
    if (word.size() < prefix.size())
        return false;
    for (size_t k = 0; k < prefix.size(); k++)
        if (lowerAscii(char16_t((unsigned char)word[k])) != lowerAscii(char16_t((unsigned char)prefix[k])))
            return false;
    return true;
}

// A line's stamp: the count's bits spread (splitmix64), so that other
// lines' stamps all but never add up to the same sum; never 0.
uint64_t stampOf(uint64_t n)
{
    uint64_t z = n * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return z ? z : 1;
}

} // namespace

void IdentifierIndex::apply(std::vector<std::pair<std::string, long>> changes)
{
    // One net change a word: an edit within a line takes off and adds back
    // most of its words.
    std::sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t kept = 0;
    for (size_t i = 0; i < changes.size(); i++) {
        if (kept > 0 && changes[kept - 1].first == changes[i].first)
            changes[kept - 1].second += changes[i].second;
        else if (kept++ != i)
            changes[kept - 1] = std::move(changes[i]);
    }
    changes.resize(kept);
    std::erase_if(changes, [](const auto& c) { return c.second == 0; });

    auto counted = [](size_t count, long change) { return size_t(std::max(0l, long(count) + change)); };
    if (changes.size() <= 32) {
        for (auto& [word, change] : changes) {
            auto at = std::lower_bound(entries.begin(), entries.end(), word,
                                       [](const Entry& e, const std::string& w) { return e.word < w; });
            if (at != entries.end() && at->word == word) {
                at->count = counted(at->count, change);
                if (at->count == 0)
                    entries.erase(at);
            } else if (change > 0) {
                entries.insert(at, Entry{std::move(word), size_t(change)});
            }
        }
        return;
    }
    // Many at once (the first reading, a paste): one merge.
    std::vector<Entry> merged;
    merged.reserve(entries.size() + changes.size());
    size_t e = 0;
    for (auto& [word, change] : changes) {
        while (e < entries.size() && entries[e].word < word)
            merged.push_back(std::move(entries[e++]));
        size_t count = 0;
        if (e < entries.size() && entries[e].word == word)
            count = entries[e++].count;
        if (size_t now = counted(count, change))
            merged.push_back(Entry{std::move(word), now});
    }
    while (e < entries.size())
        merged.push_back(std::move(entries[e++]));
    entries = std::move(merged);
}

void Document::forEachIdentifier(const std::function<void(const std::string&)>& callback) const
{
    forEachIdentifier("", callback);
}

void Document::forEachIdentifier(std::string_view prefix, const std::function<void(const std::string&)>& callback) const
{
    // A prefix beyond ASCII is left to the caller to test.
    const bool ascii = asciiOnly(prefix);
    std::string word;
    for (const Line& line : lines)
        identifiersOf(line, prefix, ascii, word, callback);
}

void Document::dropIdentifiers(Line& line)
{
    if (!line.identifiersStamp)
        return;
    for (std::string& word : line.identifiers)
        identifierIndex_.dropped.push_back(std::move(word));
    line.identifiers.clear();
    identifierIndex_.stamps -= line.identifiersStamp;
    line.identifiersStamp = 0;
    line.identifiersKnown = false;
}

void Document::indexIdentifiers()
{
    IdentifierIndex& index = identifierIndex_;
    uint64_t stamps = 0;
    for (const Line& line : lines)
        stamps += line.identifiersStamp;
    if (stamps != index.stamps) {
        // Lines went or came back (the whole text replaced, say) without the
        // index hearing of it: count afresh, with stamps not given before.
        const uint64_t last = index.lastStamp;
        index = IdentifierIndex{};
        index.lastStamp = last;
        for (Line& line : lines) {
            line.identifiers.clear();
            line.identifiersStamp = 0;
            line.identifiersKnown = false;
        }
    }
    std::vector<std::pair<std::string, long>> changes;
    for (std::string& word : index.dropped)
        changes.emplace_back(std::move(word), -1);
    index.dropped.clear();
    std::string word;
    for (Line& line : lines) {
        if (line.identifiersKnown)
            continue;
        for (std::string& was : line.identifiers)
            changes.emplace_back(std::move(was), -1);
        line.identifiers.clear();
        identifiersOf(line, "", true, word, [&line](const std::string& w) { line.identifiers.push_back(w); });
        for (const std::string& now : line.identifiers)
            changes.emplace_back(now, 1);
        line.identifiersKnown = true;
        // A new stamp each count, so that a copy of the line as it was shows.
        index.stamps -= line.identifiersStamp;
        line.identifiersStamp = stampOf(++index.lastStamp);
        index.stamps += line.identifiersStamp;
    }
    if (!changes.empty())
        index.apply(std::move(changes));
}

void Document::forEachDistinctIdentifier(std::string_view prefix,
                                         const std::function<void(const std::string&)>& callback)
{
    indexIdentifiers();
    // A prefix beyond ASCII is left to the caller to test, as above.
    const bool ascii = asciiOnly(prefix);
    for (const IdentifierIndex::Entry& e : identifierIndex_.entries)
        if (!ascii || startsWithAscii(e.word, prefix))
            callback(e.word);
}

} // namespace qv::texteditor
