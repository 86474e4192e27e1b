/*
 * Parses and formats font descriptions and builds page styles in layers. The constructor sets the
 * defaults, StyleFromSettings applies the school's variables over them, and StyleForParts applies
 * a layout's first Header text to a copy. Style::Apply comes back to ParseStyleFont for font keys,
 * and writing settings uses FormatStyleFont.
 */
#include "layout/page_style.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/text.h"
#include "layout/page_settings.h"

namespace qv::page {

const std::array<std::string_view, kFontSlots>& FontKeys()
{
    // A name's position is its FontSlot value: customf stands at 11 and titlef at 21. Moving a
    // name would tie it to another slot.
    static const std::array<std::string_view, kFontSlots> keys = {
        "reportf", "headerf", "footerf", "pref", "postf", "commandf", "rulerf", "gridhf",
        "gridtf", "gradesf", "signaturef", "customf", "custom1f", "custom2f", "custom3f", "custom4f",
        "custom5f", "custom6f", "custom7f", "custom8f", "custom9f", "titlef", "subtitlef",
    };
    return keys;
}

namespace {

// The comma-separated field at a zero-based index, empty when there are too few commas. The view
// points into text and must not outlive it.
std::string_view FieldAt(std::string_view text, int index)
{
    for (int i = 0; i < index; ++i) {
        size_t comma = text.find(',');
        if (comma == std::string_view::npos)
            return {};
        text.remove_prefix(comma + 1);
    }
    return text.substr(0, text.find(','));
}

bool HexDigit(char c, uint32_t& value)
{
    if (c >= '0' && c <= '9') value = uint32_t(c - '0');
    else if (c >= 'a' && c <= 'f') value = uint32_t(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') value = uint32_t(c - 'A' + 10);
    else return false;
    return true;
}

} // namespace

StyleFont ParseStyleFont(std::string_view text)
{
    StyleFont font;
    std::string family = Trim(FieldAt(text, 0));
    if (!family.empty())
        font.family = family;

    std::string size = Trim(FieldAt(text, 1));
    float points = 0;
    auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), points);
    // The whole field must be a number, so "12pt" keeps the default 10, as do 0, negative sizes
    // and sizes above 1000.
    if (error == std::errc() && end == size.data() + size.size() && std::isfinite(points) && points > 0
        && points <= 1000)
        font.size = points;

    for (char c : FieldAt(text, 2)) {
        switch (c) {
        case 'b': case 'B': font.bold = true; break;
        case 'i': case 'I': font.italic = true; break;
        case 'u': case 'U': font.underline = true; break;
        case 's': case 'S': font.strike = true; break;
        default: break;
        }
    }

    std::string colour = Trim(FieldAt(text, 3));
    // Seven characters are needed for the loop to reach index 6; whatever follows the sixth digit
    // is ignored. One bad digit leaves the colour black.
    if (colour.size() > 6 && colour[0] == '#') {
        uint32_t value = 0;
        bool ok = true;
        for (size_t i = 1; i <= 6 && ok; ++i) {
            uint32_t digit = 0;
            ok = HexDigit(colour[i], digit);
            value = value * 16 + digit;
        }
        if (ok)
            font.colour = value;
    }
    return font;
}

std::string FormatStyleFont(const StyleFont& font)
{
    char size[32];
    // to_chars gives the shortest text that reads back as the same float, such as "9" or "10.5".
    auto [end, error] = std::to_chars(size, size + sizeof size, font.size);
    std::string text = font.family + "," + std::string(size, error == std::errc() ? end : size);
    std::string flags;
    if (font.bold) flags += 'b';
    if (font.italic) flags += 'i';
    if (font.underline) flags += 'u';
    if (font.strike) flags += 's';
    // A colour without flags still needs an empty third field, to stay in fourth place:
    // "Arial,9,,#a00000".
    if (!flags.empty() || font.colour != 0)
        text += "," + flags;
    if (font.colour != 0) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "#%06x", unsigned(font.colour & 0xFFFFFF));
        text += std::string(",") + colour;
    }
    return text;
}

Style::Style()
{
    fonts[kRulerFont] = ParseStyleFont("Courier New,6,b,#a00000");
    fonts[kGridHeadingFont] = ParseStyleFont("Arial,9,b");
    fonts[kGridTextFont] = ParseStyleFont("Arial,9");
}

Style StyleFromSettings(const std::map<std::string, std::string>& variables)
{
    Style style;
    style.Apply(variables);
    return style;
}

Style StyleForParts(const Style& style, const std::vector<Part>& parts)
{
    Style result = style;
    for (const Part& part : parts) {
        if (part.kind != kHeader)
            continue;
        if (!Trim(part.text).empty())
            result.Apply(part.text);
        // A blank first Header ends the search too; a later Header's settings don't take its
        // place.
        break; // only the first Header counts
    }
    return result;
}

} // namespace qv::page
