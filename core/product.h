// The product's names and release, kept in one place.
#pragma once

namespace qv {

inline constexpr const char* kProductName = "Quorvale";        // one word: folders, window class
inline constexpr const char* kProductDisplayName = "Quorvale"; // titles and message boxes
inline constexpr const char* kRelease = "0.1.0";
inline constexpr const char* kReleaseBuild = "release"; // the kind of build, for About

// The product's own services. ".invalid" never resolves: a build nobody
// configured opens nothing that belongs to somebody else.
inline constexpr const char* kWebsite = "https://www.quorvale.invalid";
inline constexpr const char* kHelpWebsite = "https://help.quorvale.invalid";
inline constexpr const char* kServiceStatusPage = "https://status.quorvale.invalid";
inline constexpr const char* kSchoolWebApp = "https://app.quorvale.invalid"; // schools on the web platform
inline constexpr const char* kSupportEmail = "support@quorvale.invalid";

} // namespace qv
