// The icons of menus and buttons: glyphs of the private-use range U+E000 to
// U+E7FF, merged into the interface fonts. Code that draws an icon writes its
// code point, in UTF-8, as text.
#pragma once
#include <string>
#include <string_view>

#include "imgui.h"

namespace qv {

inline constexpr ImWchar kIconFirst = 0xE000;
inline constexpr ImWchar kIconLast = 0xE7FF;

// The icons in use, by what they show.
namespace icon {
inline constexpr const char* Banks = "\xEE\x81\x9F";        // U+E05F book
inline constexpr const char* Help = "\xEE\x82\x82";         // U+E082 question mark
inline constexpr const char* Report = "\xEE\x83\x8C";       // U+E0CC page of text
inline constexpr const char* ThemeSystem = "\xEE\x84\x9D";  // U+E11D screen
inline constexpr const char* ThemeDark = "\xEE\x84\x9E";    // U+E11E moon
inline constexpr const char* ResetLayout = "\xEE\x84\xAC";  // U+E12C arrows round
inline constexpr const char* Search = "\xEE\x85\x91";       // U+E151 magnifier (palette, filters)
inline constexpr const char* ThemeLight = "\xEE\x85\xB8";   // U+E178 sun
inline constexpr const char* Pupils = "\xEE\x86\xA4";       // U+E1A4 people
inline constexpr const char* Failed = "\xEE\x86\xB2";       // U+E1B2 exclamation mark
inline constexpr const char* ZoomIn = "\xEE\x86\xB6";       // U+E1B6 magnifier with plus
inline constexpr const char* ZoomOut = "\xEE\x86\xB7";      // U+E1B7 magnifier with minus
inline constexpr const char* Done = "\xEE\x86\xBB";         // U+E1BB tick
inline constexpr const char* SectionText = "\xEE\x87\x90";  // U+E1D0 pencil
} // namespace icon

// The glyph of the icon font file that draws an icon code point; 0 for a code
// point that has no icon.
ImWchar IconSourceGlyph(ImWchar codePoint);

// The glyph (UTF-8) that draws a named icon of the toolbar and the sign-in
// screens ("save", "login"...); null for a name the font has no glyph for.
const char* IconGlyphForName(std::string_view name);

// Every icon code point that has a glyph, in order.
const ImWchar* IconCodePoints(int& count);

// Merges the icon font (built into the program) into the atlas's newest
// font at size pixels, the size of the font it joins.
bool MergeIconFont(ImFontAtlas* atlas, float size);

} // namespace qv
