/*
 * Converts a Style to and from key=value text. The table in Keys() ties each key to a Style field
 * by member pointer and drives both reading and writing; the font slots come from FontKeys() and
 * are handled beside it. Reading splits the text into a map and passes each pair to ApplyOne.
 * Writing goes through Differences, which leaves out what equals a base style, or writes
 * everything when there is no base.
 */
#include "layout/page_settings.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "core/text.h"
#include "layout/page_style.h"
#include "server/text_helpers.h"

namespace qv::page {

namespace {

// One settings key and the Style field it sets; exactly one pointer is set.
struct Key {
    std::string_view name;
    int32_t Style::*number = nullptr;
    bool Style::*flag = nullptr;
    uint32_t Style::*colour = nullptr;
    std::string Style::*text = nullptr;
};

// These helpers fill one pointer and leave the rest null; ApplyOne and Differences test the
// pointers to learn a key's type.
Key Number(std::string_view name, int32_t Style::*field) { return {name, field, nullptr, nullptr, nullptr}; }
Key Flag(std::string_view name, bool Style::*field) { return {name, nullptr, field, nullptr, nullptr}; }
Key Colour(std::string_view name, uint32_t Style::*field) { return {name, nullptr, nullptr, field, nullptr}; }
Key Text(std::string_view name, std::string Style::*field) { return {name, nullptr, nullptr, nullptr, field}; }

// In the order the settings text is written.
const std::vector<Key>& Keys()
{
    static const std::vector<Key> keys = {
        Number("top", &Style::top), Number("bottom", &Style::bottom),
        Number("header", &Style::header), Number("footer", &Style::footer),
        Number("left", &Style::left), Number("right", &Style::right),
        Number("start", &Style::start), Flag("page0", &Style::page0),
        Flag("subbreaks", &Style::subbreaks), Flag("twospaces", &Style::twospaces),
        Flag("dumb", &Style::dumb), Number("assessment", &Style::assessment),
        Number("translate", &Style::translate),
        Text("oheader", &Style::oheader), Text("eheader", &Style::eheader), Text("fheader", &Style::fheader),
        Text("ofooter", &Style::ofooter), Text("efooter", &Style::efooter), Text("ffooter", &Style::ffooter),
        Number("boxw", &Style::boxw), Number("boxm", &Style::boxm),
        Colour("boxc", &Style::boxc), Colour("boxb", &Style::boxb),
        Number("borderw", &Style::borderw), Number("borderd", &Style::borderd),
        Colour("borderc", &Style::borderc), Flag("border0", &Style::border0), Flag("border1", &Style::border1),
        Number("bullet", &Style::bullet), Text("paper", &Style::paper),
    };
    return keys;
}

// Reads a whole decimal number and leaves value alone on failure. "12px" fails because text
// remains, "3000000000" because it fits the 64-bit read but not int32_t.
bool ReadInt(std::string_view text, int32_t& value)
{
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    int64_t wide = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), wide);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return false;
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        return false;
    value = int32_t(wide);
    return true;
}

// "#rrggbb"; the "#" may be left out.
bool ReadColour(std::string_view text, uint32_t& value)
{
    if (!text.empty() && text[0] == '#')
        text.remove_prefix(1);
    // The exact length rules out short forms such as "#abc", which from_chars alone would read as
    // 0x000abc.
    if (text.size() != 6)
        return false;
    uint32_t result = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result, 16);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    value = result;
    return true;
}

// Gives the six digits that ReadColour insists on: 255 becomes "#0000ff". The mask keeps higher
// bits from making the text longer.
std::string ColourText(uint32_t colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", unsigned(colour & 0xFFFFFF));
    return text;
}

// A value must stay on its own line.
std::string OneLine(std::string_view text)
{
    std::string line(text);
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    return line;
}

// custom0f is a second name for the slot that FontKeys() lists as customf: either key sets it, but
// customf is the one written. The result is -1 when the key is no font.
int FontSlotForKey(std::string_view key)
{
    if (key == "custom0f")
        return kCustomFont;
    const auto& keys = FontKeys();
    for (int slot = 0; slot < kFontSlots; ++slot)
        if (keys[size_t(slot)] == key)
            return slot;
    return -1;
}

void ApplyOne(Style& style, const std::string& rawKey, const std::string& rawValue)
{
    std::string key = ToLower(Trim(rawKey));
    std::string value = Trim(rawValue);
    int slot = FontSlotForKey(key);
    if (slot >= 0) {
        // A font is replaced whole, not merged: "rulerf=,8" gives Arial 8, plain and black, with
        // nothing left of the former font.
        style.fonts[size_t(slot)] = ParseStyleFont(value);
        return;
    }
    for (const Key& k : Keys()) {
        if (k.name != key)
            continue;
        int32_t number = 0;
        uint32_t colour = 0;
        // A value that doesn't read falls through the chain without a write, so the old setting
        // stays. Flags take any non-zero number as true and ignore a word such as "yes". A text is
        // taken even when empty, so "oheader=" clears the default header.
        if (k.number && ReadInt(value, number))
            style.*k.number = number;
        else if (k.flag && ReadInt(value, number))
            style.*k.flag = number != 0;
        else if (k.colour && ReadColour(value, colour))
            style.*k.colour = colour;
        else if (k.text)
            style.*k.text = value;
        return;
    }
}

void WriteLine(std::string& out, std::string_view key, const std::string& value)
{
    if (!out.empty())
        out += "\r\n";
    out.append(key);
    out += '=';
    out += OneLine(value);
}

// A null base writes every setting. Otherwise, with top 250 against the base's 200 and the rest
// equal, the result is just "top=250".
std::string Differences(const Style& style, const Style* base)
{
    std::string out;
    for (const Key& k : Keys()) {
        if (k.number) {
            if (!base || style.*k.number != base->*k.number)
                WriteLine(out, k.name, std::to_string(style.*k.number));
        } else if (k.flag) {
            if (!base || style.*k.flag != base->*k.flag)
                WriteLine(out, k.name, style.*k.flag ? "1" : "0");
        } else if (k.colour) {
            if (!base || style.*k.colour != base->*k.colour)
                WriteLine(out, k.name, ColourText(style.*k.colour));
        } else if (k.text) {
            if (!base || style.*k.text != base->*k.text)
                WriteLine(out, k.name, style.*k.text);
        }
    }
    const auto& fontKeys = FontKeys();
    // A font that differs in one property is written in full, since reading it back starts from
    // the plain default font.
    for (size_t slot = 0; slot < fontKeys.size(); ++slot)
        if (!base || !(style.fonts[slot] == base->fonts[slot]))
            WriteLine(out, fontKeys[slot], FormatStyleFont(style.fonts[slot]));
    return out;
}

} // namespace

std::map<std::string, std::string> ReadSettingsText(std::string_view text)
{
    return legacy::ReadSettingLines(text);
}

void Style::Apply(const std::map<std::string, std::string>& settings)
{
    // Among lower-cased keys, map order puts custom0f before customf, so customf wins when both
    // are given.
    for (const auto& [key, value] : settings)
        ApplyOne(*this, key, value);
}

void Style::Apply(std::string_view settingsText)
{
    Apply(ReadSettingsText(settingsText));
}

std::string SettingsText(const Style& style)
{
    return Differences(style, nullptr);
}

std::string SettingsDifference(const Style& style, const Style& base)
{
    return Differences(style, &base);
}

} // namespace qv::page
