// A school-server request body being built: "key":"value" pairs, every value
// a JSON string, in the order they were added.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "server/records.h"

namespace qv::legacy {

class Request {
public:
    // Appends "key":"value", both escaped, after a "," when there are fields.
    Request& AddText(std::string_view key, std::string_view value);
    // The number as signed decimal text.
    Request& AddNumber(std::string_view key, int64_t value);
    // A pupil record as uploads send it: "old" (the id, left out when 0),
    // "upn", "proper" (the forename), "forename" (the known-as name),
    // "surname", "dob", "gender", "form", "profile", "year", "image", "email"
    // and "copies"; names and e-mail in base64url. A date of 10 characters
    // gets a midnight time; no date is "NULL".
    Request& AddStudent(const Student& student);
    // The other upload records, each field in the order the server reads
    // them; "old" (the id) only for a record already on the server.
    // A report set: "old", "name" ("!" first when hidden), "layout".
    Request& AddReport(const Report& report);
    // A class: "old", "name" ("!" first when hidden), "profile", "profile1",
    // "profile2", "next", "year", "image", "matched".
    Request& AddForm(const Form& form);
    // A subject: "old" (the school's own only: id above 0), "name", "bank".
    Request& AddSubject(const Subject& subject);
    // A teacher: "new" (userToChange lower-cased, else the record's login
    // lower-cased), "pass" (the digest of newPassword, when there is one),
    // "user" (the new login, when it renames userToChange), "email" and
    // "fullname" (base64url), "form", "image", "access", "subjects",
    // "censor", "students".
    Request& AddUser(const User& user, std::string_view userToChange, std::string_view newPassword);
    // "favourites" and "spelling", each in base64url.
    Request& AddFavouritesAndSpelling(const User& user);
    // The school's details: "name", "address", "telephone", "website",
    // "email" (base64url), "sessions", "head", "deputy" (whole numbers read
    // from their texts), "image", "report".
    Request& AddSchool(const School& school);
    // The data-protection contact: "gdprdate", "gdprname", "gdprdelete",
    // "gdprdelname"; a date that isn't real goes as "0000-00-00 00:00:00".
    Request& AddGdprInfo(const GdprInfo& gdpr);
    // "{" + the pairs joined by "," + "}".
    std::string Body() const;

    // "username" (the login lower-cased), "password" (its PasswordDigest) and
    // "check" (CheckDigest of the lower-cased login), in that order.
    static Request WithLogin(std::string_view login, std::string_view password);
    // Any sign-in record with login and password members.
    template <class SignIn>
        requires requires(const SignIn& s) { s.login; s.password; }
    static Request WithLogin(const SignIn& signIn)
    {
        return WithLogin(std::string_view(signIn.login), std::string_view(signIn.password));
    }
    // For requests made before anyone signs in: "licence" (the code trimmed
    // and lower-cased), "check" (its CheckDigest) and "version" (the release
    // text, such as "0.1.0", after the program's prefix).
    static Request WithLicence(std::string_view schoolCode, std::string_view release);

private:
    std::string fields;
};

} // namespace qv::legacy
