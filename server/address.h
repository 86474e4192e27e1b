// The addresses requests go to: the two school hosts, or the one base a
// QV_SERVER-style override gives, and the web service's base.
#pragma once
#include <string>
#include <string_view>

namespace qv::legacy {

// An override as a base address: "https://" (SSL on) or "http://" put in
// front when it has no scheme, trailing "/" removed.
std::string BaseAddress(std::string_view overrideOrHost, bool ssl);
// host[:port] of an address, for the status bar's "answered by".
std::string HostOfAddress(std::string_view url);
// https, or http to this computer itself: where a plain password may go.
bool MaySendPassword(std::string_view url);
// Bytes outside letters, digits and "-._~" as %XX, for a path segment.
std::string EscapePathSegment(std::string_view text);

} // namespace qv::legacy
