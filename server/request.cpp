#include "server/request.h"

#include "core/text.h"
#include "server/fields.h"
#include "server/protocol_values.h"

namespace qv::legacy {

// The server's JSON: quotes and backslashes escaped, control bytes as
// \uXXXX (with the short forms for line breaks and tabs), UTF-8 as it is.
static void AppendQuoted(std::string& out, std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        unsigned char b = (unsigned char)c;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (b < 0x20) {
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

Request& Request::AddText(std::string_view key, std::string_view value)
{
    if (!fields.empty()) fields += ',';
    AppendQuoted(fields, key);
    fields += ':';
    AppendQuoted(fields, value);
    return *this;
}

Request& Request::AddNumber(std::string_view key, int64_t value) { return AddText(key, std::to_string(value)); }

Request& Request::AddStudent(const Student& s)
{
    if (s.id != 0) AddNumber("old", s.id);
    std::string dob = Trim(s.dob);
    if (dob.size() == 10) dob += " 00:00:00";
    if (dob.empty()) dob = "NULL";
    AddText("upn", s.upn).AddText("proper", EncodeField(s.forename)).AddText("forename", EncodeField(s.knownas));
    AddText("surname", EncodeField(s.surname)).AddText("dob", dob).AddNumber("gender", s.gender);
    AddNumber("form", s.form_id).AddNumber("profile", s.profile_id).AddNumber("year", s.year_id);
    AddNumber("image", s.image_id).AddText("email", EncodeField(s.email)).AddNumber("copies", s.copies);
    return *this;
}

std::string Request::Body() const { return "{" + fields + "}"; }

Request Request::WithLogin(std::string_view login, std::string_view password)
{
    std::string user = ToLower(std::string(login));
    Request request;
    request.AddText("username", user).AddText("password", PasswordDigest(password)).AddText("check", CheckDigest(user));
    return request;
}

Request Request::WithLicence(std::string_view schoolCode, std::string_view release)
{
    std::string code = ToLower(Trim(schoolCode));
    Request request;
    request.AddText("licence", code)
        .AddText("check", CheckDigest(code))
        .AddText("version", std::string(kVersionPrefix) + std::string(release));
    return request;
}

} // namespace qv::legacy
