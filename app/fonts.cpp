#include "app/fonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <system_error>

#include "app/icon_font.h"
#include "platform/system_fonts.h"

namespace qv {

float uiFontSize = 12.0f * 1.33f;

namespace {

std::future<UiFontFiles> fontSearch;

// Only files that start like a TrueType or OpenType font reach the atlas: it
// has no way to refuse a damaged font quietly.
bool LooksLikeFont(const std::string& utf8Path)
{
    if (utf8Path.empty())
        return false;
    std::ifstream in(std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end())), std::ios::binary);
    char tag[4] = {};
    if (!in.read(tag, 4) || !in.seekg(0, std::ios::end) || in.tellg() <= 100) // ImGui's own floor
        return false;
    return std::memcmp(tag, "\0\1\0\0", 4) == 0 || std::memcmp(tag, "true", 4) == 0
        || std::memcmp(tag, "OTTO", 4) == 0 || std::memcmp(tag, "ttcf", 4) == 0;
}

ImFont* AddFontFile(ImFontAtlas* atlas, const std::string& utf8Path, float size)
{
    if (!LooksLikeFont(utf8Path))
        return nullptr;
    ImFontConfig cfg;
    cfg.Flags |= ImFontFlags_NoLoadError;
    ImGuiIO& io = ImGui::GetIO();
    bool asserts = io.ConfigErrorRecoveryEnableAssert;
    io.ConfigErrorRecoveryEnableAssert = false;
    ImFont* font = atlas->AddFontFromFileTTF(utf8Path.c_str(), size, &cfg);
    io.ConfigErrorRecoveryEnableAssert = asserts;
    return font;
}

} // namespace

float UiFontSizeForMenuHeight(int height)
{
    float pixels = height == 0 ? 12.0f : std::fabs(static_cast<float>(height));
    return std::clamp(pixels * 1.33f, 12.0f, 32.0f);
}

UiFontFiles FindUiFontFiles()
{
    UiFontFiles files;
    files.regular = platform::UiFontFile(false);
    files.bold = platform::UiFontFile(true);
    files.mono = platform::FindFontFile({"consola.ttf", "CascadiaMono.ttf", "cour.ttf"});
    return files;
}

void StartFindingUiFontFiles()
{
    if (fontSearch.valid())
        return;
    try {
        fontSearch = std::async(std::launch::async, FindUiFontFiles);
    } catch (const std::system_error&) {
        // No thread to be had: LoadUiFonts looks for the files itself.
    }
}

void LoadUiFonts(UiFonts& fonts)
{
    UiFontFiles files = fontSearch.valid() ? fontSearch.get() : FindUiFontFiles();
    LoadUiFonts(fonts, files, UiFontSizeForMenuHeight(platform::MenuFontHeight()));
}

void LoadUiFonts(UiFonts& fonts, const UiFontFiles& files, float size)
{
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    uiFontSize = std::clamp(size, 12.0f, 32.0f);

    fonts.regular = AddFontFile(atlas, files.regular, uiFontSize);
    if (!fonts.regular) {
        ImFontConfig cfg;
        cfg.SizePixels = uiFontSize;
        fonts.regular = atlas->AddFontDefault(&cfg);
    }
    MergeIconFont(atlas, uiFontSize);

    // A bold file that is the regular one (no bold face installed) would only
    // load the same font twice.
    fonts.bold = files.bold != files.regular ? AddFontFile(atlas, files.bold, uiFontSize) : nullptr;
    if (fonts.bold)
        MergeIconFont(atlas, uiFontSize);
    else
        fonts.bold = fonts.regular;

    fonts.mono = AddFontFile(atlas, files.mono, uiFontSize);
    if (!fonts.mono)
        fonts.mono = fonts.regular;
}

} // namespace qv
