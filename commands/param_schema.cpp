/*
 * Writes the schema as text in one pass over the parameters. Two strings grow side by side, the
 * property objects and the list of required names, and are joined inside the outer object at the
 * end. Names, descriptions, choices and defaults go through json::Quote, so quotes in them can't
 * break the JSON.
 */
#include "commands/param_schema.h"

#include <charconv>

#include "core/json.h"

namespace qv::cmd {

namespace {

// printf's "%g" in the C locale: six significant digits.
std::string ShortNumber(double value)
{
    char buffer[32];
    // to_chars ignores the locale, so 2.5 never becomes "2,5", which JSON would reject. It writes
    // no zero byte, so the string's end has to come from r.ptr.
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, r.ptr);
}

const char* TypeName(ParamKind kind)
{
    switch (kind) {
    case ParamKind::WholeNumber: return "integer";
    case ParamKind::Number: return "number";
    case ParamKind::Bool: return "boolean";
    case ParamKind::Text:
    case ParamKind::Choice: return "string";
    }
    // Reached only by a value that no case above names.
    return "string";
}

} // namespace

std::string ParamSchema(const std::vector<Param>& params)
{
    std::string properties, required;
    for (const Param& p : params) {
        if (!properties.empty())
            properties += ',';
        properties += json::Quote(p.name);
        properties += ":{\"type\":\"";
        properties += TypeName(p.kind);
        properties += "\",\"description\":";
        properties += json::Quote(p.description);
        bool numeric = p.kind == ParamKind::WholeNumber || p.kind == ParamKind::Number;
        // A bound equal to its kNoMin or kNoMax marker means no limit and is left out.
        if (numeric && p.min > kNoMin)
            properties += ",\"minimum\":" + ShortNumber(p.min);
        if (numeric && p.max < kNoMax)
            properties += ",\"maximum\":" + ShortNumber(p.max);
        if (p.kind == ParamKind::Choice) {
            properties += ",\"enum\":[";
            for (size_t i = 0; i < p.choices.size(); i++) {
                if (i > 0) properties += ',';
                properties += json::Quote(p.choices[i]);
            }
            properties += ']';
        }
        if (!p.defaultText.empty())
            properties += ",\"default\":" + json::Quote(p.defaultText);
        properties += '}';
        if (p.required) {
            // The comma depends on this list's own content, since the first required parameter may
            // come after optional ones.
            if (!required.empty())
                required += ',';
            required += json::Quote(p.name);
        }
    }
    // With no parameters both strings are empty, which still gives a valid object with
    // "properties":{} and "required":[].
    return "{\"type\":\"object\",\"properties\":{" + properties + "},\"required\":[" + required
        + "],\"additionalProperties\":false}";
}

} // namespace qv::cmd
