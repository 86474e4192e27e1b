// The file-name rules every file dialog of the program shares: cleaning a
// suggested name, the extensions a filter names, and the default extension.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// name with each of \ / : * ? " < > | and each control character (below
// a space, and DEL) replaced by a hyphen.
std::string CleanFileName(std::string_view name);

// True when name holds none of those.
bool IsCleanFileName(std::string_view name);

// "pdf;png" gives pdf and png; empty pieces are skipped.
std::vector<std::string> SplitExtensions(std::string_view extensions);

// The filter pattern: "*.pdf;*.png".
std::string ExtensionPattern(const std::vector<std::string>& extensions);

// The pattern for extension in any case, "*.[pP][dD][fF]", for the
// desktops whose patterns heed case (a camera's PHOTO.JPG is a jpg too).
std::string AnyCaseGlob(std::string_view extension);

// True when name ends in a dot and one of extensions, in any case.
bool HasExtension(std::string_view name, const std::vector<std::string>& extensions);

// name with "." and extension added unless it ends with them already (a
// name ending in a dot gets only the extension). An empty extension adds nothing.
std::string WithExtension(std::string name, std::string_view extension);

// Paths and UTF-8 text, the same on every system.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

} // namespace qv
