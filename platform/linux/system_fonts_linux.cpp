// Font files through fontconfig. The Windows faces are taken when installed;
// otherwise the faces of Debian's font packages stand in for them (DejaVu;
// Liberation, which keeps the metrics of Arial, Times New Roman and Courier
// New; Carlito and Caladea, those of Calibri and Cambria).
#include "platform/system_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <tuple>

#include "core/text.h"

namespace qv::platform {
namespace {

struct Face {
    const char* family;
    bool bold;
    bool italic;
};

// A Windows font file and the families that may stand in for it, best first.
struct Substitute {
    const char* file;
    const char* families[4];
    bool bold;
    bool italic;
};

constexpr Substitute kSubstitutes[] = {
    {"segoeui.ttf", {"Segoe UI"}, false, false},
    {"segoeuib.ttf", {"Segoe UI"}, true, false},
    {"tahoma.ttf", {"Tahoma"}, false, false},
    {"tahomabd.ttf", {"Tahoma"}, true, false},
    {"consola.ttf", {"Consolas"}, false, false},
    {"CascadiaMono.ttf", {"Cascadia Mono"}, false, false},
    {"arial.ttf", {"Arial", "Liberation Sans"}, false, false},
    {"arialbd.ttf", {"Arial", "Liberation Sans"}, true, false},
    {"ariali.ttf", {"Arial", "Liberation Sans"}, false, true},
    {"arialbi.ttf", {"Arial", "Liberation Sans"}, true, true},
    {"times.ttf", {"Times New Roman", "Liberation Serif"}, false, false},
    {"timesbd.ttf", {"Times New Roman", "Liberation Serif"}, true, false},
    {"timesi.ttf", {"Times New Roman", "Liberation Serif"}, false, true},
    {"timesbi.ttf", {"Times New Roman", "Liberation Serif"}, true, true},
    {"cour.ttf", {"Courier New", "Liberation Mono", "DejaVu Sans Mono"}, false, false},
    {"courbd.ttf", {"Courier New", "Liberation Mono", "DejaVu Sans Mono"}, true, false},
    {"couri.ttf", {"Courier New", "Liberation Mono", "DejaVu Sans Mono"}, false, true},
    {"courbi.ttf", {"Courier New", "Liberation Mono", "DejaVu Sans Mono"}, true, true},
    {"calibri.ttf", {"Calibri", "Carlito"}, false, false},
    {"calibrib.ttf", {"Calibri", "Carlito"}, true, false},
    {"calibrii.ttf", {"Calibri", "Carlito"}, false, true},
    {"calibriz.ttf", {"Calibri", "Carlito"}, true, true},
};

// Families with the same metrics as a Windows one, listed under the Windows
// name too when the Windows font itself isn't installed, so that a layout
// asking for it measures and breaks its lines the same way.
struct MetricTwin {
    const char* windows;
    const char* twin;
};

constexpr MetricTwin kMetricTwins[] = {
    {"arial", "liberation sans"},
    {"times new roman", "liberation serif"},
    {"courier new", "liberation mono"},
    {"calibri", "carlito"},
    {"cambria", "caladea"},
};

// Only outline formats the interface's rasteriser reads.
bool Loadable(const std::string& path)
{
    std::string ext = ToLower(std::filesystem::path(path).extension().string());
    std::error_code ec;
    return (ext == ".ttf" || ext == ".otf") && std::filesystem::is_regular_file(path, ec);
}

// The file of exactly this face. fontconfig always answers with some font, so
// the answer counts only when its family is the one asked for and its weight
// and slant are right.
std::string ExactFace(const Face& face)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.family));
    FcPatternAddInteger(pattern, FC_WEIGHT, face.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, face.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return {};

    std::string path;
    bool familyOk = false;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; i++)
        if (EqualsNoCase(reinterpret_cast<const char*>(value), face.family))
            familyOk = true;
    int weight = 0;
    int slant = 0;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    bool weightOk = face.bold ? weight >= FC_WEIGHT_BOLD : weight < FC_WEIGHT_DEMIBOLD;
    bool slantOk = face.italic ? slant != FC_SLANT_ROMAN : slant == FC_SLANT_ROMAN;
    if (familyOk && weightOk && slantOk && FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
        path = reinterpret_cast<const char*>(value);
    FcPatternDestroy(match);
    return Loadable(path) ? path : std::string();
}

// An installed font whose file has this name, in any folder.
std::string InstalledFile(const std::string& name)
{
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::string found;
    for (int i = 0; set && i < set->nfont && found.empty(); i++) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        std::string path = reinterpret_cast<const char*>(file);
        if (EqualsNoCase(std::filesystem::path(path).filename().string(), name) && Loadable(path))
            found = path;
    }
    if (set)
        FcFontSetDestroy(set);
    return found;
}

// Files the page fonts can read: TrueType and OpenType, collections too.
bool PageFontFile(const std::string& path)
{
    std::string ext = ToLower(std::filesystem::path(path).extension().string());
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

std::string PatternString(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return {};
    return reinterpret_cast<const char*>(value);
}

// The face's own full name ("Liberation Sans Bold"), the name the Windows
// fonts list gives it too; else family and style.
std::string FaceName(FcPattern* face)
{
    std::string name = PatternString(face, FC_FULLNAME);
    if (!name.empty())
        return name;
    std::string style = PatternString(face, FC_STYLE);
    name = PatternString(face, FC_FAMILY);
    if (!style.empty() && !EqualsNoCase(style, "regular"))
        name += " " + style;
    return name;
}

std::vector<SystemFontEntry> ReadInstalledFonts()
{
    std::vector<SystemFontEntry> entries;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FULLNAME, FC_FAMILY, FC_STYLE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    for (int i = 0; set && i < set->nfont; i++) {
        FcPattern* face = set->fonts[i];
        std::string path = PatternString(face, FC_FILE);
        int index = 0;
        FcPatternGetInteger(face, FC_INDEX, 0, &index);
        std::string name = ToLower(FaceName(face));
        if (!path.empty() && !name.empty() && PageFontFile(path))
            entries.push_back({std::move(name), std::move(path), index & 0xFFFF});
    }
    if (set)
        FcFontSetDestroy(set);
    // fontconfig keeps no order of its own worth keeping; the file's does.
    std::sort(entries.begin(), entries.end(), [](const SystemFontEntry& a, const SystemFontEntry& b) {
        return std::tie(a.path, a.faceIndex, a.family) < std::tie(b.path, b.faceIndex, b.family);
    });

    const size_t installed = entries.size();
    for (const MetricTwin& twin : kMetricTwins) {
        const std::string windows = twin.windows;
        const std::string family = twin.twin;
        bool present = std::any_of(entries.begin(), entries.begin() + std::ptrdiff_t(installed),
            [&](const SystemFontEntry& e) { return e.family == windows || e.family == windows + " regular"; });
        if (present)
            continue;
        for (size_t i = 0; i < installed; i++) {
            const SystemFontEntry& e = entries[i];
            if (e.family.compare(0, family.size(), family) == 0
                && (e.family.size() == family.size() || e.family[family.size()] == ' '))
                entries.push_back({windows + e.family.substr(family.size()), e.path, e.faceIndex});
        }
    }
    return entries;
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::string FindOne(const std::string& name)
{
    std::error_code ec;
    if (std::filesystem::path(name).is_absolute())
        return std::filesystem::is_regular_file(name, ec) ? name : std::string();
    if (std::string path = InstalledFile(name); !path.empty())
        return path;
    for (const Substitute& s : kSubstitutes) {
        if (!EqualsNoCase(s.file, name))
            continue;
        for (const char* family : s.families)
            if (family)
                if (std::string path = ExactFace({family, s.bold, s.italic}); !path.empty())
                    return path;
    }
    return {};
}

} // namespace

const std::vector<SystemFontEntry>& ListSystemFonts()
{
    static const std::vector<SystemFontEntry> fonts = ReadInstalledFonts();
    return fonts;
}

SystemFont FindSystemFont(const std::string& family, bool bold, bool italic)
{
    // The fonts folder's files are found among the installed fonts and the
    // faces that stand in for them.
    return MatchSystemFont(ListSystemFonts(), family, bold, italic, Exists, FindOne);
}

std::string FindFontFile(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        if (std::string path = FindOne(name); !path.empty())
            return path;
    return {};
}

std::string UiFontFile(bool bold)
{
    // The Windows faces first, then the desktop's usual sans faces.
    const std::vector<std::string> regular = {"segoeui.ttf", "tahoma.ttf"};
    const char* const sans[] = {"DejaVu Sans", "Liberation Sans"};
    if (bold) {
        if (std::string path = FindFontFile({"segoeuib.ttf", "tahomabd.ttf"}); !path.empty())
            return path;
        for (const char* family : sans)
            if (std::string path = ExactFace({family, true, false}); !path.empty())
                return path;
    }
    if (std::string path = FindFontFile(regular); !path.empty())
        return path;
    for (const char* family : sans)
        if (std::string path = ExactFace({family, false, false}); !path.empty())
            return path;
    return {};
}

int MenuFontHeight()
{
    return 0; // no system-wide menu font here; the caller's default serves
}

} // namespace qv::platform
