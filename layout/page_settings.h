// The key=value text that holds page settings: the school's variables, a
// layout's Header text and a normal layout's P entry.
#pragma once
#include <map>
#include <string>
#include <string_view>

namespace qv::page {

struct Style;

// Lines split at CR or LF, each at its first "="; keys trimmed and lower-cased,
// values trimmed. Lines without "=" or with an empty key are skipped; a later
// line wins over an earlier one with the same key.
std::map<std::string, std::string> ReadSettingsText(std::string_view text);

// Every setting of style as key=value lines joined by CR LF (grades excluded:
// the school keeps them in their own text).
std::string SettingsText(const Style& style);

// Only the settings in which style differs from base: a layout's own settings
// hold just these, so later changes to the school's still reach the rest.
std::string SettingsDifference(const Style& style, const Style& base);

} // namespace qv::page
