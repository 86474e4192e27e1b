/*
 * Turns names and extension lists into the forms file dialogs need, working on bytes and ASCII
 * letters with no state kept between calls. One byte test backs both the cleaning and the checking
 * of names, so a cleaned name passes the check. Split extensions feed the pattern builder and the
 * ending test, which in turn decides whether a default extension is added.
 */
#include "core/file_names.h"

#include "core/text.h"

namespace qv {

static constexpr std::string_view kNotInNames = "\\/:*?\"<>|";

// Control characters too: Windows refuses them, and elsewhere they make a
// name no one can read or type.
static bool NotInNames(char c)
{
    // The cast keeps UTF-8 bytes of 0x80 and up out of the control range; where char is signed
    // they would be negative and count as below 0x20.
    return kNotInNames.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

std::string CleanFileName(std::string_view name)
{
    std::string clean(name);
    for (char& c : clean)
        if (NotInNames(c))
            c = '-';
    return clean;
}

bool IsCleanFileName(std::string_view name)
{
    for (char c : name)
        if (NotInNames(c))
            return false;
    return true;
}

std::vector<std::string> SplitExtensions(std::string_view extensions)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // When no semicolon is left, end is the size and start becomes size + 1, which ends the loop.
    while (start <= extensions.size()) {
        size_t end = extensions.find(';', start);
        if (end == std::string_view::npos)
            end = extensions.size();
        if (end > start)
            pieces.emplace_back(extensions.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string ExtensionPattern(const std::vector<std::string>& extensions)
{
    std::string pattern;
    for (const std::string& extension : extensions) {
        pattern += pattern.empty() ? "*." : ";*.";
        pattern += extension;
    }
    return pattern;
}

std::string AnyCaseGlob(std::string_view extension)
{
    std::string glob = "*.";
    for (char c : extension) {
        char lower = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        char upper = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        // Digits and other non-letters need no brackets: "mp3" gives "*.[mM][pP]3".
        if (lower == upper) {
            glob += c;
        } else {
            glob += '[';
            glob += lower;
            glob += upper;
            glob += ']';
        }
    }
    return glob;
}

bool HasExtension(std::string_view name, const std::vector<std::string>& extensions)
{
    std::string lower = ToLower(std::string(name));
    for (const std::string& extension : extensions) {
        // Compared in place: GCC 12 at -O3 mistakes "." + text for an
        // overlapping copy (-Werror=restrict).
        std::string ending = ToLower(extension);
        // This wraps round when the name is shorter than the ending, so the size test must come
        // before lower[dot] is read. That test also wants a byte before the dot: ".pdf" alone
        // doesn't have the extension pdf.
        size_t dot = lower.size() - ending.size() - 1;
        if (lower.size() > ending.size() + 1 && lower[dot] == '.'
            && lower.compare(dot + 1, ending.size(), ending) == 0)
            return true;
    }
    return false;
}

std::string WithExtension(std::string name, std::string_view extension)
{
    // Another extension is kept, not replaced: "a.jpg" with pdf gives "a.jpg.pdf".
    if (extension.empty() || HasExtension(name, {std::string(extension)}))
        return name;
    if (name.empty() || name.back() != '.')
        name += '.';
    return name += extension;
}

std::filesystem::path PathFromUtf8(std::string_view utf8)
{
    // From char8_t the path reads the bytes as UTF-8; from plain char Windows would use its code
    // page.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace qv
