// The matching rule of installed fonts, shared by every system; only the way
// the list is read differs.
#include "platform/system_fonts.h"

#include <mutex>

namespace qv::platform {
namespace {

// Changes only A to Z, whatever the locale, so the bytes of other UTF-8 letters pass through
// untouched.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// The style word of a face whose slant is called oblique ("dejavu sans bold
// oblique") read as italic, which is what a layout asks for.
std::string ObliqueAsItalic(const std::string& name)
{
    // The leading space makes it match a whole last word only: "dejavu sans oblique" becomes
    // "dejavu sans italic".
    constexpr std::string_view oblique = " oblique";
    if (name.size() < oblique.size() || name.compare(name.size() - oblique.size(), oblique.size(), oblique) != 0)
        return name;
    return name.substr(0, name.size() - oblique.size()) + " italic";
}

// Family, then the files of regular, bold, italic and bold italic.
struct KnownFamily {
    // Kept in lower case, because MatchSystemFont compares it with a lower-cased family.
    const char* family;
    const char* files[4];
};

constexpr KnownFamily kKnownFamilies[] = {
    {"arial", {"arial.ttf", "arialbd.ttf", "ariali.ttf", "arialbi.ttf"}},
    {"courier new", {"cour.ttf", "courbd.ttf", "couri.ttf", "courbi.ttf"}},
    {"times new roman", {"times.ttf", "timesbd.ttf", "timesi.ttf", "timesbi.ttf"}},
    {"comic sans ms", {"comic.ttf", "comicbd.ttf", "comici.ttf", "comicz.ttf"}},
    {"verdana", {"verdana.ttf", "verdanab.ttf", "verdanai.ttf", "verdanaz.ttf"}},
    {"georgia", {"georgia.ttf", "georgiab.ttf", "georgiai.ttf", "georgiaz.ttf"}},
    {"tahoma", {"tahoma.ttf", "tahomabd.ttf", "tahoma.ttf", "tahomabd.ttf"}},
    {"calibri", {"calibri.ttf", "calibrib.ttf", "calibrii.ttf", "calibriz.ttf"}},
    {"segoe ui", {"segoeui.ttf", "segoeuib.ttf", "segoeuii.ttf", "segoeuiz.ttf"}},
    {"lucida handwriting", {"lhandw.ttf", "lhandw.ttf", "lhandw.ttf", "lhandw.ttf"}},
};

} // namespace

// Scores the installed fonts first and turns to the table of known families only when no entry of
// the family has a file that exists. An empty path in the result means neither gave one.
SystemFont MatchSystemFont(const std::vector<SystemFontEntry>& fonts, std::string_view familyName, bool bold,
    bool italic, const std::function<bool(const std::string&)>& exists,
    const std::function<std::string(const std::string&)>& fontsFolderFile)
{
    SystemFont result;
    const std::string family = Lower(familyName);
    if (family.empty())
        return result;
    // Words in the order the font names use, bold before italic, since the comparison below is of
    // the whole name.
    const std::string wanted = family + (bold && italic ? " bold italic" : bold ? " bold" : italic ? " italic" : "");

    const SystemFontEntry* best = nullptr;
    int bestScore = 0;
    for (const SystemFontEntry& entry : fonts) {
        const std::string& name = entry.family;
        if (name.compare(0, family.size(), family) != 0)
            continue;
        if (name.size() > family.size() && name[family.size()] != ' ')
            continue; // "arialn" is another family than "arial"
        // For "arial" in bold, "arial bold" scores 3, "arial" 2 and "arial black" 1, so a face of
        // the family in another style is still better than none.
        int score = name == wanted || ObliqueAsItalic(name) == wanted   ? 3
                    : (name == family || name == family + " regular") ? 2
                                                                       : 1;
        // Only a strictly higher score replaces the best, so the first of equals in the list wins.
        // Checking the score first spares asking exists about files that couldn't win.
        if (score > bestScore && exists(entry.path)) {
            best = &entry;
            bestScore = score;
        }
    }
    if (best) {
        result.path = best->path;
        result.faceIndex = best->faceIndex;
        // A score of 2 is exact only for a plain request: "arial regular" is then the very face,
        // but for bold it is just the nearest.
        result.exact = bestScore == 3 || (bestScore == 2 && !bold && !italic);
        return result;
    }

    for (const KnownFamily& known : kKnownFamilies) {
        if (family != known.family)
            continue;
        // Index into files: regular 0, bold 1, italic 2, bold italic 1 + 2 = 3. The order of the
        // table's columns must stay the same.
        const int style = (bold ? 1 : 0) + (italic ? 2 : 0);
        if (std::string path = fontsFolderFile(known.files[style]); !path.empty()) {
            result.path = path;
            result.exact = true;
        } else if (std::string regular = fontsFolderFile(known.files[0]); !regular.empty()) {
            // exact stays false here, which tells the caller it has the regular face and not the
            // style it asked for.
            result.path = regular;
        }
        break;
    }
    return result;
}

std::string FontsFolderPath(std::string_view folder, std::string_view name)
{
    const bool drive = name.size() >= 2 && name[1] == ':'
        && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if (drive || (!name.empty() && (name[0] == '\\' || name[0] == '/')))
        return std::string(name);
    std::string path(folder);
    const bool joined = !path.empty() && (path.back() == '\\' || path.back() == '/' || path.back() == ':');
    if (!joined)
        path += '\\';
    return path + std::string(name);
}

std::vector<SystemFontEntry> FontListEntries(std::string_view valueName, std::string_view file,
    std::string_view fontsFolder)
{
    if (valueName.size() > 1)
        valueName = valueName.substr(0, valueName.find(" ("));
    // Text from a system list can carry its terminating NUL and what follows it; the path must end
    // before that.
    file = file.substr(0, file.find('\0'));
    const std::string path = FontsFolderPath(fontsFolder, file);

    std::vector<SystemFontEntry> entries;
    for (int face = 0;; face++) {
        // "Cambria & Cambria Math (TrueType)" gives "cambria" as face 0 and "cambria math" as face
        // 1, both with the same path. Without a further " & ", amp is npos and substr takes the
        // whole rest.
        size_t amp = valueName.find(" & ");
        entries.push_back({Lower(valueName.substr(0, amp)), path, face});
        if (amp == std::string_view::npos)
            break;
        valueName.remove_prefix(amp + 3);
    }
    return entries;
}

} // namespace qv::platform
