// A language definition tells the editor how to colour source text: its
// comment and string delimiters, its keyword and name sets, and small
// scanners for identifiers, numbers and long brackets.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>

#include "texteditor/document.h"

namespace qv::texteditor {

// Palette indices the colouriser and the bracket matcher write into glyphs.
namespace palette {
enum : uint8_t {
    text = 0,
    keyword = 1,
    declaration = 2,
    number = 3,
    string = 4,
    punctuation = 5,
    preprocessor = 6,
    identifier = 7,
    knownIdentifier = 8,
    comment = 9,
    whiteSpace = 13,
    bracket = 16, // 16, 17, 18 by nesting depth
    mismatchedBracket = 19,
};
}

struct Language {
    // Scanners take the position to scan from and the end of the line and
    // return the position after what they recognised, or their first argument.
    using Scanner = std::function<Iterator(Iterator, Iterator)>;
    // Also store a number: the level of a long bracket, or a palette index.
    using LevelScanner = std::function<Iterator(Iterator, Iterator, uint64_t&)>;

    std::string name;
    bool caseSensitive = true; // when false the sets hold lower-case entries
    char16_t directiveChar = 0;
    std::string lineComment;
    std::string lineCommentAlt;
    std::string blockCommentOpen;
    std::string blockCommentClose;
    LevelScanner matchLongCommentOpen;
    LevelScanner matchLongCommentClose;
    bool singleQuoteStrings = false;
    bool doubleQuoteStrings = false;
    std::string stringOpen, stringClose;
    std::string stringOpenAlt, stringCloseAlt;
    char16_t escapeChar = 0;
    LevelScanner matchLongStringOpen; // set together with matchLongStringClose
    LevelScanner matchLongStringClose;
    bool foldByIndentation = false;
    std::unordered_set<std::string> keywords;
    std::unordered_set<std::string> declarations;
    std::unordered_set<std::string> knownIdentifiers;
    std::function<bool(char16_t)> isPunctuationChar;
    Scanner scanIdentifier;
    Scanner scanNumber;
    LevelScanner scanCustom; // first chance; stores the palette index

    // The one Lua definition, built on first use; copy it to derive variants.
    static const Language& Lua();
};

// Colours one line from its start state and returns the state at its end.
uint8_t colourLine(Line& line, const Language& language);

} // namespace qv::texteditor
