// The product's names and release, kept in one place.
#pragma once

namespace qv {

inline constexpr const char* kProductName = "Quorvale";        // one word: folders, window class
inline constexpr const char* kProductDisplayName = "Quorvale"; // titles and message boxes
inline constexpr const char* kRelease = "0.1.0";

} // namespace qv
