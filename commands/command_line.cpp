/*
 * Converts between one-line command text and a name with its pairs, and turns whole macros into
 * Luau scripts. ParseLine and FormatLine are counterparts: what NeedsQuotes and AppendQuoted
 * protect on the way out, ParseLine undoes on the way in. MacroToScript splits its text with
 * MacroLines, parses each line and writes a call or a comment, escaping for Luau by separate
 * rules. Parameter kinds are unknown here; checking values against them is left to binding.
 */
#include "commands/command_line.h"

#include <cmath>

#include "core/text.h"

namespace qv::cmd {

namespace {

// The range covers tab, LF, vertical tab, form feed and CR. Bytes of multi-byte UTF-8 characters
// never match, whatever the locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// "=" needs no quotes, since an unquoted value runs on to a blank or "#": a=b=c gives the key a
// the value b=c.
bool NeedsQuotes(std::string_view value)
{
    if (value.empty())
        return true;
    for (char c : value)
        if (IsSpace(c) || c == '"' || c == '#' || c == '\\')
            return true;
    return false;
}

// A double-quoted text with \" \\ and \n; other bytes as they are.
void AppendQuoted(std::string& out, std::string_view value)
{
    out += '"';
    for (char c : value) {
        if (c == '"' || c == '\\')
            out += '\\';
        // A raw LF would make MacroLines split the command in two. A CR can stay as it is, because
        // the closing quote keeps it from being the line's last byte.
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    out += '"';
}

// A Luau string literal: every byte that could end it or the line is escaped.
void AppendScriptString(std::string& out, std::string_view value)
{
    out += '"';
    for (char c : value) {
        unsigned char u = (unsigned char)c;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (u < 0x20 || u == 0x7F) {
            // Always three digits, so a digit after it can't join it.
            char escape[5] = {'\\', char('0' + u / 100), char('0' + u / 10 % 10), char('0' + u % 10), 0};
            // Relies on the closing 0 in the array. Byte 7 becomes \007 and 0x7F becomes \127; a
            // zero byte is spelled out as \000 and so can't cut the text short.
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

bool IsKeyword(std::string_view word)
{
    // Words Luau reserves: used bare as a table key or after a dot, they would be a syntax error.
    // The comparison is exact, so "End" is still an identifier.
    static const char* const keywords[] = {"and", "break", "do", "else", "elseif", "end", "false", "for",
        "function", "if", "in", "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while"};
    for (const char* k : keywords)
        if (word == k)
            return true;
    return false;
}

bool IsIdentifier(std::string_view word)
{
    // The empty test has to come first, as word[0] is read after it.
    if (word.empty() || IsKeyword(word) || (word[0] >= '0' && word[0] <= '9'))
        return false;
    for (char c : word)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// group.name with both parts plain identifiers: report.group.name works.
bool IsPlainCommandName(std::string_view name)
{
    size_t dot = name.find('.');
    // Splitting at the first dot is enough: a second dot lands in the latter part, where
    // IsIdentifier refuses it, so a.b.c isn't plain.
    return dot != std::string_view::npos && IsIdentifier(name.substr(0, dot)) && IsIdentifier(name.substr(dot + 1));
}

void AppendScriptValue(std::string& out, const std::string& value)
{
    double number = 0;
    std::string lower = ToLower(value);
    // The finite test keeps "inf" and "nan" as strings; written bare, Luau would read them as
    // variable names. A text value such as 12 does come out as a number.
    bool isNumber = !value.empty() && ReadNumberC(value, number) == value.size() && std::isfinite(number);
    // The lower-case form is written because Luau knows only true and false in that case; TRUE
    // would be a variable.
    if (isNumber || lower == "true" || lower == "false")
        out += lower;
    else
        AppendScriptString(out, value);
}

} // namespace

// The lines are views into text, which must outlive them. An empty text gives one empty line, not
// none.
std::vector<std::string_view> MacroLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

// After a failure name and pairs still hold what was read before the fault, so callers must look
// at the result first.
bool ParseLine(std::string_view line, std::string& name, Pairs& pairs, std::string& error)
{
    name.clear();
    pairs.clear();
    size_t i = 0, n = line.size();
    while (i < n && IsSpace(line[i])) i++;
    size_t nameStart = i;
    while (i < n && !IsSpace(line[i]) && line[i] != '#') i++;
    name.assign(line.substr(nameStart, i - nameStart));

    while (true) {
        while (i < n && IsSpace(line[i])) i++;
        if (i >= n || line[i] == '#')
            return true;
        // A key ends only at "=" or a blank, so "#" inside it belongs to it, and "section = 2"
        // fails because the blank comes before the "=".
        size_t keyStart = i;
        while (i < n && line[i] != '=' && !IsSpace(line[i])) i++;
        std::string key(line.substr(keyStart, i - keyStart));
        if (i >= n || line[i] != '=') {
            error = "Expected name=value after " + name + ", near \"" + key + "\".";
            return false;
        }
        i++; // the '='
        std::string value;
        if (i < n && line[i] == '"') {
            i++;
            bool closed = false;
            while (i < n) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash takes the next byte literally, except that n means LF, so \t gives a
                // plain t. One at the very end of the line is kept, but the value is then unclosed
                // and the line fails.
                if (c == '\\' && i < n) {
                    char next = line[i++];
                    value += next == 'n' ? '\n' : next;
                } else {
                    value += c;
                }
            }
            if (!closed) {
                error = "The quoted value for \"" + key + "\" isn't closed.";
                return false;
            }
        } else {
            size_t valueStart = i;
            while (i < n && !IsSpace(line[i]) && line[i] != '#') i++;
            value.assign(line.substr(valueStart, i - valueStart));
        }
        pairs[key] = std::move(value);
    }
}

std::string FormatLine(std::string_view name, const Pairs& pairs)
{
    std::string line(name);
    // Keys come out in byte order, so equal pairs give equal lines whatever order they were typed
    // in. Name and keys aren't quoted: a blank in either, or "=" in a key, wouldn't read back.
    for (const auto& [key, value] : pairs) {
        line += ' ';
        line += key;
        line += '=';
        if (NeedsQuotes(value))
            AppendQuoted(line, value);
        else
            line += value;
    }
    return line;
}

std::string MacroToScript(std::string_view macro, std::string_view api,
    const std::function<bool(std::string_view)>& isCommand)
{
    std::string script = "-- Made from a recorded macro: one call per command.\n";
    for (std::string_view line : MacroLines(macro)) {
        std::string name, error;
        Pairs pairs;
        bool parsed = ParseLine(line, name, pairs, error);
        // Lines without a usable call end here, including ones that don't parse. What follows
        // their first "#" is kept as a comment; without one they leave no trace. A comment behind
        // a valid command isn't carried over.
        if (!parsed || name.empty()) {
            size_t hash = line.find('#');
            if (hash == std::string_view::npos)
                continue;
            std::string comment(line.substr(hash + 1));
            // A CR would end the comment early; "--[" would open a block
            // comment that a later line could close and follow with code.
            for (char& c : comment)
                if (c == '\r' || c == '\n')
                    c = ' ';
            script += "--";
            if (!comment.empty() && comment[0] == '[')
                script += ' ';
            script += comment;
            script += '\n';
            continue;
        }

        // An empty isCommand is tested before it is called, since calling it would throw; every
        // command then goes through run.
        bool asFunction = isCommand && isCommand(name) && IsPlainCommandName(name);
        script += api;
        if (asFunction) {
            script += '.';
            script += name;
            script += '{';
        } else {
            script += ".run(";
            AppendScriptString(script, name);
            script += ", {";
        }
        bool first = true;
        for (const auto& [key, value] : pairs) {
            script += first ? " " : ", ";
            first = false;
            if (IsIdentifier(key)) {
                script += key;
            } else {
                script += '[';
                AppendScriptString(script, key);
                script += ']';
            }
            script += " = ";
            AppendScriptValue(script, value);
        }
        // With api "report", section.finish section=2 finished=false becomes
        // report.section.finish{ finished = false, section = 2 }, or report.run("section.finish",
        // { finished = false, section = 2 }) when isCommand refuses the name. Without pairs the
        // table is {}.
        script += first ? "}" : " }";
        if (!asFunction)
            script += ')';
        script += '\n';
    }
    return script;
}

} // namespace qv::cmd
