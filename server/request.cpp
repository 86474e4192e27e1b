#include "server/request.h"

#include "core/text.h"
#include "server/fields.h"
#include "server/protocol_values.h"
#include "server/text_helpers.h"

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

Request& Request::AddReport(const Report& r)
{
    if (r.id != 0) AddNumber("old", r.id);
    return AddText("name", r.hidden ? "!" + r.name : r.name).AddNumber("layout", r.layout_id);
}

Request& Request::AddForm(const Form& f)
{
    if (f.id != 0) AddNumber("old", f.id);
    AddText("name", f.hidden ? "!" + f.name : f.name);
    AddNumber("profile", f.profile_id).AddNumber("profile1", f.profile1_id).AddNumber("profile2", f.profile2_id);
    AddNumber("next", f.next_id).AddNumber("year", f.year).AddNumber("image", f.image_id);
    return AddText("matched", f.matched);
}

Request& Request::AddSubject(const Subject& s)
{
    if (s.id > 0) AddNumber("old", s.id);
    return AddText("name", s.name).AddText("bank", s.bank);
}

Request& Request::AddUser(const User& u, std::string_view userToChange, std::string_view newPassword)
{
    const std::string login = ToLower(u.login);
    const std::string target = userToChange.empty() ? login : ToLower(std::string(userToChange));
    AddText("new", target);
    if (!newPassword.empty()) AddText("pass", PasswordDigest(newPassword));
    if (!userToChange.empty() && target != login) AddText("user", login);
    AddText("email", EncodeField(u.email)).AddText("fullname", EncodeField(u.fullname));
    AddNumber("form", u.form_id).AddNumber("image", u.image_id);
    AddText("access", u.access).AddText("subjects", u.subjects);
    return AddNumber("censor", u.censor).AddNumber("students", u.students);
}

Request& Request::AddSchool(const School& d)
{
    AddText("name", EncodeField(d.name)).AddText("address", EncodeField(d.address));
    AddText("telephone", EncodeField(d.telephone)).AddText("website", EncodeField(d.website));
    AddText("email", EncodeField(d.email));
    AddNumber("sessions", ToInt(d.sessions)).AddNumber("head", ToInt(d.headteacher));
    AddNumber("deputy", ToInt(d.deputyhead));
    return AddNumber("image", d.image).AddNumber("report", d.report);
}

Request& Request::AddFavouritesAndSpelling(const User& user)
{
    return AddText("favourites", EncodeField(user.favourites)).AddText("spelling", EncodeField(user.spelling));
}

Request& Request::AddGdprInfo(const GdprInfo& g)
{
    static constexpr const char* kNoDate = "0000-00-00 00:00:00";
    AddText("gdprdate", IsRealDate(g.date) ? g.date : kNoDate).AddText("gdprname", EncodeField(g.name));
    return AddText("gdprdelete", IsRealDate(g.deleteDate) ? g.deleteDate : kNoDate)
        .AddText("gdprdelname", EncodeField(g.deleteName));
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
