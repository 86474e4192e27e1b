// A command and its arguments written as one line of text:
//   section.finish section=2 finished=false
// the name, then key=value pairs; a value in double quotes may hold blanks,
// "#" and "=", with \" \\ and \n; "#" where an argument would begin starts a
// comment. Typed lines, help links, tutorial runs, recorded macros and the
// observer's report of every run all use this one form.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"

namespace qv::cmd {

// Reads a line. name and pairs are cleared first; a blank or comment-only
// line gives true with an empty name. False only for a key without "=" and
// for a quoted value left open, with the sentence in error. A key given
// twice keeps its later value.
bool ParseLine(std::string_view line, std::string& name, Pairs& pairs, std::string& error);

// A macro text's lines: split at LF, one CR at the end of each dropped. A
// text ending in LF ends with an empty line, which names no command.
std::vector<std::string_view> MacroLines(std::string_view text);

// The line ParseLine reads back into the same name and pairs.
std::string FormatLine(std::string_view name, const Pairs& pairs);

// A script that makes the same calls as a macro text, through the script
// interface's table (api, "report"). Only names isCommand accepts, and only
// of the form group.name with plain identifiers, become that table's own
// functions; any other name goes quoted through api.run. Keys that aren't
// plain identifiers are written as quoted keys, values as numbers, true or
// false, or quoted strings; comments can't start a block comment. So
// nothing a macro file holds can turn into code of its own.
std::string MacroToScript(std::string_view macro, std::string_view api,
    const std::function<bool(std::string_view)>& isCommand);

} // namespace qv::cmd
