/*
 * Handles addresses as plain text, finding the parts by their separators. The password check
 * builds on the host extraction, so both agree on where the host starts and ends, and scheme tests
 * ignore case throughout.
 */
#include "server/address.h"

#include "core/text.h"

namespace qv::legacy {

// Only the text is lower-cased, so the prefix must be given in lower case.
static bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && ToLower(std::string(text.substr(0, prefix.size()))) == prefix;
}

std::string BaseAddress(std::string_view overrideOrHost, bool ssl)
{
    std::string base = Trim(overrideOrHost);
    if (!StartsWithNoCase(base, "http://") && !StartsWithNoCase(base, "https://"))
        base = (ssl ? "https://" : "http://") + base;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string HostOfAddress(std::string_view url)
{
    size_t start = url.find("://");
    start = start == std::string_view::npos ? 0 : start + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string_view host = url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Searching from the right cuts at the last "@", so one inside a password leaves no part of it
    // behind: "user:a@b@host:81" gives "host:81".
    size_t at = host.rfind('@'); // never show a user name
    return std::string(at == std::string_view::npos ? host : host.substr(at + 1));
}

bool MaySendPassword(std::string_view url)
{
    if (StartsWithNoCase(url, "https://")) return true;
    if (!StartsWithNoCase(url, "http://")) return false;
    std::string host = ToLower(HostOfAddress(url));
    // Bracketed IPv6 hosts must be dealt with before the port is cut, since they contain colons
    // themselves.
    if (host.starts_with('[')) return host.starts_with("[::1]");
    host = host.substr(0, host.find(':'));
    // Without the digits-and-dots test, an ordinary host name that merely begins with "127." would
    // count as this computer.
    bool dotted = !host.empty() && host.find_first_not_of("0123456789.") == std::string::npos;
    return host == "localhost" || (dotted && host.starts_with("127."));
}

std::string EscapePathSegment(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        // As a signed char, a byte above 127 could be negative and index outside the hex table.
        // Byte 0xE9 becomes "%E9".
        unsigned char b = (unsigned char)c;
        bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || c == '-' || c == '.'
                  || c == '_' || c == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

} // namespace qv::legacy
