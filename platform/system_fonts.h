// Where the interface's font files are on this computer. Names follow the
// Windows fonts folder; other systems answer with the nearest installed face.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::platform {

// One name of an installed font: lower-case ("arial bold"), its file, and the
// face of that name inside the file (0 but in collections).
struct SystemFontEntry {
    std::string family;
    std::string path; // UTF-8
    int faceIndex = 0;
    bool operator==(const SystemFontEntry&) const = default;
};

// A font file found for a family and style; path "" when none was. exact:
// the file has the style asked for, rather than a regular face to embolden.
struct SystemFont {
    std::string path;
    int faceIndex = 0;
    bool exact = false;
};

// The installed fonts, read once for the process (by whichever thread asks
// first) and never again.
const std::vector<SystemFontEntry>& ListSystemFonts();

// The installed face for a layout's family and style, else the file the
// well-known Windows family keeps in the fonts folder.
SystemFont FindSystemFont(const std::string& family, bool bold, bool italic);

// FindSystemFont's rule over a given list. exists says whether a path is
// there; fontsFolderFile gives the path of a file name in the fonts folder,
// "" when it isn't there.
SystemFont MatchSystemFont(const std::vector<SystemFontEntry>& fonts, std::string_view family, bool bold, bool italic,
    const std::function<bool(const std::string&)>& exists,
    const std::function<std::string(const std::string&)>& fontsFolderFile);

// The entries of one value of the Windows fonts list: the name up to " (",
// split at " & ", each piece lower-cased with its place as the face index;
// a bare file name goes into the fonts folder.
std::vector<SystemFontEntry> FontListEntries(std::string_view valueName, std::string_view file,
    std::string_view fontsFolder);

// A file name as the fonts folder holds it: an absolute name (drive letter and
// colon, or a leading slash either way) as it is, any other name joined to
// the folder with "\" unless the folder already ends in a slash or a colon.
std::string FontsFolderPath(std::string_view fontsFolder, std::string_view name);

// The interface face, regular or bold, as a UTF-8 path; "" when there is none.
// Bold falls back to the regular faces.
std::string UiFontFile(bool bold);

// The first of the font files that exists: absolute names as given, others
// in the fonts folder (elsewhere, among the installed fonts and the faces that
// stand in for Windows ones). "" when none does.
std::string FindFontFile(const std::vector<std::string>& names);

// The system menu font's height in pixels at 96 DPI, signed the Windows way
// (negative for a character height); 0 when the system doesn't say.
int MenuFontHeight();

} // namespace qv::platform
