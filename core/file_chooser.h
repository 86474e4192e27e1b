// The program's own file chooser, for desktops that offer none: what it
// lists, in what order, and what choosing, saving and cancelling do. It
// holds no drawing; core/file_chooser_window.h draws it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv::ui {

enum class ChooserMode { Open, Save, Folder };

// A shortcut beside the list ("Home", "Documents").
struct ChooserPlace {
    std::string label;
    std::filesystem::path folder;
};

struct ChooserRequest {
    ChooserMode mode = ChooserMode::Open;
    std::string title;
    std::string filterLabel;
    std::vector<std::string> extensions; // without dots; one for Save
    std::string name;                    // Save: the suggested name
    std::filesystem::path folder;        // where it opens
    std::vector<ChooserPlace> places;
};

struct ChooserEntry {
    std::string name; // UTF-8
    bool folder = false;
    uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
};

// Names in the order people expect: case ignored, runs of digits compared
// as numbers ("Year 2" before "Year 10").
bool NaturalLess(std::string_view a, std::string_view b);

// folder's subfolders, then its files whose extension is one of extensions
// (every file when there are none; no files at all with foldersOnly), each
// group in natural order. Names starting with a dot are left out, as hidden
// files are. False when the folder can't be read.
bool ListFolder(const std::filesystem::path& folder, const std::vector<std::string>& extensions, bool foldersOnly,
    std::vector<ChooserEntry>& out);

class FileChooser {
public:
    explicit FileChooser(ChooserRequest request);

    const ChooserRequest& Request() const { return request_; }
    const std::filesystem::path& Folder() const { return folder_; }
    const std::vector<ChooserEntry>& Entries() const { return entries_; }
    int Selected() const { return selected_; }
    int Filter() const { return filter_; }
    bool Finished() const { return finished_; }
    // The chosen file or folder; empty when cancelled.
    const std::filesystem::path& Result() const { return result_; }

    std::string name;     // the name field, UTF-8
    std::string message;  // why the last choice was refused, for the user
    std::string question; // the overwrite question waiting for an answer
    // The name field takes the keyboard on the next frame: set on opening a
    // folder and on answering the question, so typing goes on there.
    bool focusName = true;

    // Lists folder, which becomes the current one; false, with the message
    // set, when it can't be read.
    bool Open(const std::filesystem::path& folder);
    void Up();
    // 0: the request's extensions; 1: all files (open only).
    void SetFilter(int filter);
    // A click: a file's name goes into the name field.
    void Select(int index);
    // A double click: a folder opens, a file is chosen.
    void Activate(int index);
    // The action button or Enter: chooses what the name field (or the
    // selection) names, opens a folder it names, or refuses with a message.
    // Saving over a file asks the question first.
    void Accept();
    void Answer(bool replace);
    void Cancel();

private:
    void Finish(const std::filesystem::path& result);
    void Refuse(std::string text) { message = std::move(text); }
    std::vector<std::string> ListedExtensions() const;

    ChooserRequest request_;
    std::filesystem::path folder_;
    std::vector<ChooserEntry> entries_;
    int selected_ = -1;
    int filter_ = 0;
    bool finished_ = false;
    std::filesystem::path result_;
    std::filesystem::path replacing_; // what the question is about
};

} // namespace qv::ui
