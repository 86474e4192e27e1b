// Base64 in its two forms: standard (padded) for outside formats, URL-safe
// (unpadded) for the school server.
#pragma once
#include <string>
#include <string_view>

namespace qv {

inline constexpr std::string_view kBase64Standard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr std::string_view kBase64UrlSafe = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// alphabet must hold 64 characters; pad appends "=" to a multiple of 4.
std::string Base64Encode(std::string_view bytes, std::string_view alphabet, bool pad);
std::string Base64(std::string_view bytes);    // standard alphabet, padded
std::string Base64Url(std::string_view bytes); // URL-safe alphabet, no padding

// Accepts either alphabet (even mixed), skips space, tab, CR and LF, stops with
// success at the first "=". False on any other character; out then holds the
// bytes before it and is not to be used.
bool Base64Decode(std::string_view text, std::string& out);

} // namespace qv
