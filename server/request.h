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
