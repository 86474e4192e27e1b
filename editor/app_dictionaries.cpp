// The dictionary and the title translations, read from the downloaded
// dictionaries folder and then the teacher's own one.
#include "app/app.h"

#include <string>
#include <system_error>

#include "core/file_names.h"
#include "core/text.h"
#include "core/today.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace qv {

namespace spelling {

// Adds the word lists (".txt") and packed lists (".dat") directly in the
// folder, any letter case, to the dictionary; "translate.txt" beside them is
// not a word list. A missing folder and unreadable files add nothing.
void LoadDictionaryFolder(const std::filesystem::path& folder, WordSet& dictionary);

void LoadDictionaryFolder(const std::filesystem::path& folder, WordSet& dictionary)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code statusError;
        if (!it->is_regular_file(statusError)) // subfolders are not read
            continue;
        const std::string name = ToLower(Utf8FromPath(it->path().filename()));
        const std::string extension = ToLower(Utf8FromPath(it->path().extension()));
        if (name == "translate.txt" || (extension != ".txt" && extension != ".dat"))
            continue;
        std::string bytes;
        if (!platform::ReadFile(it->path(), bytes))
            continue;
        if (extension == ".txt")
            LoadWordList(dictionary, bytes);
        else
            LoadPackedList(dictionary, bytes);
    }
}

} // namespace spelling

void App::LoadDictionaries()
{
    const std::filesystem::path folders[] = {platform::LocalFolder() / "dictionaries",
                                             platform::SettingsFolder() / "dictionaries"};
    dictionary = spelling::WordSet();
    for (const std::filesystem::path& folder : folders)
        spelling::LoadDictionaryFolder(folder, dictionary);

    titleTranslations.clear();
    bool own = false;
    for (const std::filesystem::path& folder : folders) {
        std::string text;
        if (platform::ReadFile(folder / "translate.txt", text)) {
            // The teacher's own table replaces the downloaded one whole.
            if (own)
                titleTranslations.clear();
            spelling::ParseTranslations(titleTranslations, text);
        }
        own = true;
    }
}

void App::DownloadDictionaries(bool asked)
{
    if (dictionariesDownload.Busy())
        return;
    if (!asked && Today() == settings.dictionary_checked)
        return;
    dictionariesAsked = asked;
    dictionariesDownload.Start(wake, DownloadBase(BuiltInDictionariesSite(), "QV_DICTIONARIES_URL"),
        platform::LocalFolder() / "dictionaries", CurrentProxy(), "dictionaries");
}

} // namespace qv
