// Character classes of the editor widget and its UTF-8 reading and writing.
// Glyphs are 16-bit code points, so everything covers the Basic Multilingual
// Plane only.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace qv::texteditor {

bool isWhiteSpace(char16_t c);
bool isWordChar(char16_t c);
bool isIdentifierStart(char16_t c);
bool isIdentifierChar(char16_t c);
char16_t toLowerChar(char16_t c);
int columnWidth(char16_t c);
// Writes one to three bytes (out has room for three) and returns their count.
int encodeUtf8Char(char16_t c, char* out);
void appendUtf8(std::string& out, char16_t c);

// One character read from text at byte offset at (below text.size()): its
// code point and how many bytes it used. Malformed input gives U+FFFD and
// never takes a byte that doesn't continue the sequence, so a broken sequence
// can't swallow the character after it. Characters above U+FFFF become one
// U+FFFD.
struct Utf8Char {
    char16_t codepoint;
    size_t bytes;
};
Utf8Char decodeUtf8(std::string_view text, size_t at);

// The text's characters as 16-bit units by the rules above.
std::u16string decodeUtf8(std::string_view text);

} // namespace qv::texteditor
