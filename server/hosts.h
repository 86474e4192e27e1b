// Where the school server and the web service live. ".invalid" names never
// resolve, so a build nobody configured says the address couldn't be found
// and never talks to somebody else's server. QV_SERVER and QV_WEB_SERVER
// point the program elsewhere (tests, a school's own server).
#pragma once
#include <string_view>

namespace qv::legacy {

inline constexpr std::string_view kMainHost = "school1.quorvale.invalid";
inline constexpr std::string_view kAlternateHost = "school2.quorvale.invalid";
inline constexpr std::string_view kWebBase = "https://api.quorvale.invalid/v1";

// Every request: the time-out for a server gone quiet, the deadline for all
// of a request's tries together (a server that sends a byte now and then is
// never quiet), and the body's type.
inline constexpr int kRequestTimeoutMs = 120000;
inline constexpr int kRequestDeadlineMs = 180000;
inline constexpr std::string_view kJsonContentType = "application/json; charset=utf-8";
// Signing out of the web service waits no longer than this.
inline constexpr int kSignOutTimeoutMs = 3000;

} // namespace qv::legacy
