// Small text rules of the school-server protocol: numbers in texts, comma
// lists, teachers' access texts and change stamps.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qv::legacy {

// Leading spaces, an optional "-" and the decimal digits up to the first
// other character; 0 when there are none. Too many digits saturate.
int64_t ToInt(std::string_view text);

// The pieces between "," characters, trimmed, empty pieces dropped.
std::vector<std::string> SplitList(std::string_view text);
// The names joined by ",", each trimmed and with its own commas removed.
std::string JoinList(const std::vector<std::string>& names);

// key=value lines split at CR or LF, each at its first "="; keys trimmed and
// lower-cased, values trimmed. Lines without "=" or with an empty key are
// skipped; a later line wins over an earlier one with the same key. The
// school's variables and a layout's own page settings are written so.
std::map<std::string, std::string> ReadSettingLines(std::string_view text);

// Whether a teacher's access text lets them open a class. The part before
// the first "|" is for the current report set (with the teacher's own class
// added in front), the part after it for past sets ("*" when there is no
// "|"). A piece "*" allows every class; another piece allows the class whose
// name it is, ignoring case, surrounding blanks and leading "*"s. A class
// with no name is allowed only by "*".
bool AccessAllowsClass(std::string_view access, bool currentReportSet, std::string_view ownClassName,
                       std::string_view className);

// a before b, each lower-cased byte by byte and compared as bytes (a prefix
// of the other sorts first).
bool LessNoCase(std::string_view a, std::string_view b);

// A date text that starts with a year after 2017 ("0000-00-00 ..." is none).
bool IsRealDate(std::string_view text);
// Two change stamps name the same time: their first 19 characters agree,
// ignoring the case of letters. An empty new stamp never matches.
bool SameStamp(std::string_view newStamp, std::string_view oldStamp);

} // namespace qv::legacy
