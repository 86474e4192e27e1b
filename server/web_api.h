// The newer web service speaks REST with a bearer token; these turn the
// school server's requests into its calls and its answers back into the
// school server's reply shape, so callers see one protocol.
#pragma once
#include <string>
#include <string_view>

#include "core/json.h"

namespace qv::legacy {

struct WebCall {
    std::string method;
    std::string path; // after the base, from "/"
    std::string body; // empty for none
    bool withToken = true;
};

// The call for a request other than "validate" (which signs in).
WebCall WebCallFor(std::string_view name, std::string_view legacyBody);
// The sign-in call: the school code, the login and the plain password.
WebCall WebSignInCall(std::string_view licence, std::string_view login, std::string_view password);
// A 200 answer in the school server's shape, for the request of that name.
std::string LegacyReplyText(std::string_view name, const std::string& webBody);
// The token of a sign-in answer; empty when there is none.
std::string TokenOf(const std::string& signInAnswer);

} // namespace qv::legacy
