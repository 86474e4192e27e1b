// The two texts that travel with the teacher: the favourite statements and
// the own words of the spellchecker. Signed in, they live in the teacher's
// record on the school server ("updateuser" sends the whole text after each
// change); in the demonstration school, in a file of the settings folder
// named after the teacher.
#include "app/app.h"

#include <system_error>

#include "core/base64.h"
#include "core/text.h"
#include "editor/teacher_file.h"
#include "editor/word_lists.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "server/request.h"

namespace qv {

namespace {

std::filesystem::path DemoFile(const char* folder, const std::string& userName)
{
    return platform::SettingsFolder() / folder / TeacherFileName(userName);
}

// Sends field to the school server (a refusal shows serverFailure and the
// reply's message), or writes the demonstration file (a failure shows
// fileFailure).
void SaveTeacherText(App& app, const char* field, const std::string& text, const char* folder,
    const char* serverFailure, const char* fileFailure)
{
    if (app.signedIn) {
        legacy::Request request = legacy::Request::WithLogin(app.credentials);
        request.AddText(field, Base64Url(text));
        if (!app.client)
            app.client = std::make_unique<legacy::Client>();
        std::string failure = serverFailure;
        app.client->Send("updateuser", request.Body(), 1, [&app, failure](const legacy::Reply& reply) {
            if (!reply.ok)
                app.SetStatus(failure + reply.message);
        });
        return;
    }
    if (app.IsGuest())
        return; // the throw-away tutorial window keeps nothing in the shared data folder
    std::filesystem::path file = DemoFile(folder, app.userName);
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    if (!platform::WriteFileSafely(file, text))
        app.SetStatus(fileFailure);
}

} // namespace

void App::LoadFavourites()
{
    favouritesText.clear();
    if (signedIn) {
        favouritesText = teacher.favourites;
        return;
    }
    std::string text;
    if (platform::ReadFile(DemoFile("favourites", userName), text))
        favouritesText = std::move(text);
}

void App::SaveFavourites()
{
    if (signedIn)
        teacher.favourites = favouritesText;
    SaveTeacherText(*this, "favourites", favouritesText, "favourites", "Favourites not saved: ",
        "Couldn't save your favourites.");
}

void App::LoadOwnWords()
{
    ownWords = spelling::WordSet();
    std::string text;
    if (signedIn)
        text = teacher.spelling;
    else if (!platform::ReadFile(DemoFile("spelling", userName), text))
        return;
    spelling::LoadWordList(ownWords, text);
}

void App::SaveOwnWords()
{
    std::string text = spelling::JoinWords(ownWords);
    if (signedIn)
        teacher.spelling = text;
    SaveTeacherText(*this, "spelling", text, "spelling", "Your words weren't saved: ", "Couldn't save your words.");
}

std::string App::AddOwnWord(const std::string& given)
{
    const std::string word = Trim(given);
    if (word.empty())
        return "Give the word to add.";
    // In the own-words text a line starting with "#" is a comment: the word
    // would be gone at the next load.
    if (word[0] == '#')
        return "A word can't start with #.";
    std::string quoted = "\"";
    quoted += word;
    quoted += '"';
    if (ownWords.words.count(word) != 0)
        return quoted + " is already in your words.";
    ownWords.words.insert(word);
    SaveOwnWords();
    SetStatus(quoted + " added to your words.");
    return "";
}

} // namespace qv
