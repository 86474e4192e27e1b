/*
 * Keeps the chooser's state and decides what each click, double click or Enter does to it. Open
 * lists a folder through ListFolder and swaps it in; Up, SetFilter, Activate and Accept go through
 * it whenever the folder or its list changes. Accept turns the typed name into one of four
 * outcomes: a folder opened, a refusal in message, a question, or Finish. When question is set,
 * the save waits in replacing_ until Answer settles it. Finish and Cancel both set finished_, and
 * only the path in result_ tells them apart.
 */
#include "core/file_chooser.h"

#include <algorithm>
#include <system_error>

#include "core/file_names.h"
#include "core/text.h"

namespace qv::ui {

namespace fs = std::filesystem;

static bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// ASCII only: the bytes of a multi-byte UTF-8 letter pass through unchanged, so accented capitals
// and small letters stay distinct.
static char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool NaturalLess(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Compare the numbers' values: leading zeros skipped, then the
            // longer run is larger, then digit by digit.
            size_t si = i, sj = j;
            while (si < a.size() && a[si] == '0')
                si++;
            while (sj < b.size() && b[sj] == '0')
                sj++;
            size_t ei = si, ej = sj;
            while (ei < a.size() && IsDigit(a[ei]))
                ei++;
            while (ej < b.size() && IsDigit(b[ej]))
                ej++;
            // Comparing lengths, not converted numbers, means a digit run of any length can't
            // overflow: in "Year 2" and "Year 10" the runs are 1 and 2 digits long, so 2 comes
            // first.
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            int order = a.substr(si, ei - si).compare(b.substr(sj, ej - sj));
            if (order != 0)
                return order < 0;
            i = ei;
            j = ej;
            continue;
        }
        char x = Lower(a[i]), y = Lower(b[j]);
        // Compared unsigned, so UTF-8 bytes above 127 sort after ASCII even where char is signed.
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        i++;
        j++;
    }
    // At least one name is used up here, so the one with nothing left comes first: "Year" before
    // "Year 2".
    if (a.size() - i != b.size() - j)
        return a.size() - i < b.size() - j;
    // "a01" and "a1" reach this line as equals; the plain comparison puts "a01" first.
    return a < b; // the same but for case or zeros: a fixed order all the same
}

bool ListFolder(const fs::path& folder, const std::vector<std::string>& extensions, bool foldersOnly,
    std::vector<ChooserEntry>& out)
{
    out.clear();
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec)
        return false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return false;
        ChooserEntry entry;
        entry.name = Utf8FromPath(it->path().filename());
        if (entry.name.empty() || entry.name[0] == '.')
            continue;
        // Kept apart from ec so that one entry that can't be examined doesn't end the listing. Its
        // type tests come out false and it is passed over, as is a link whose target is gone.
        std::error_code typeError;
        entry.folder = it->is_directory(typeError);
        if (!entry.folder) {
            if (foldersOnly || !it->is_regular_file(typeError))
                continue;
            if (!extensions.empty() && !HasExtension(entry.name, extensions))
                continue;
            entry.size = it->file_size(typeError);
        }
        entry.modified = it->last_write_time(typeError);
        out.push_back(std::move(entry));
    }
    std::sort(out.begin(), out.end(), [](const ChooserEntry& a, const ChooserEntry& b) {
        if (a.folder != b.folder)
            return a.folder;
        return NaturalLess(a.name, b.name);
    });
    return true;
}

// A failed Open leaves its message behind, but the first place that does open clears it again. If
// none opens, the list stays empty with the message showing.
FileChooser::FileChooser(ChooserRequest request) : request_(std::move(request))
{
    if (request_.mode == ChooserMode::Save)
        name = request_.name;
    std::error_code ec;
    fs::path start = request_.folder.empty() ? fs::current_path(ec) : request_.folder;
    if (!Open(start))
        for (const ChooserPlace& place : request_.places)
            if (Open(place.folder))
                break;
}

std::vector<std::string> FileChooser::ListedExtensions() const
{
    return filter_ == 1 ? std::vector<std::string>() : request_.extensions;
}

bool FileChooser::Open(const fs::path& folder)
{
    // Listed into a local first, so a failed read leaves the current folder, entries and selection
    // as they were.
    std::vector<ChooserEntry> listed;
    if (!ListFolder(folder, ListedExtensions(), request_.mode == ChooserMode::Folder, listed)) {
        Refuse("That folder couldn't be opened.");
        return false;
    }
    folder_ = folder;
    entries_ = std::move(listed);
    // The old index would point at an unrelated row of the new list, or past its end.
    selected_ = -1;
    message.clear();
    focusName = true;
    return true;
}

void FileChooser::Up()
{
    fs::path parent = folder_.parent_path();
    // A root folder is its own parent on POSIX, and a single relative name has an empty one; both
    // stop here.
    if (!parent.empty() && parent != folder_)
        Open(parent);
}

void FileChooser::SetFilter(int filter)
{
    // Set before Open, because ListedExtensions reads it to build the new list.
    filter_ = request_.mode == ChooserMode::Open && filter == 1 ? 1 : 0;
    Open(folder_);
}

void FileChooser::Select(int index)
{
    if (index < 0 || index >= int(entries_.size()))
        return;
    selected_ = index;
    const ChooserEntry& entry = entries_[size_t(index)];
    // In Open and Save modes a click on a folder leaves the name alone, so a name already typed
    // survives browsing.
    if (!entry.folder || request_.mode == ChooserMode::Folder)
        name = entry.name;
}

void FileChooser::Activate(int index)
{
    if (index < 0 || index >= int(entries_.size()))
        return;
    const ChooserEntry& entry = entries_[size_t(index)];
    if (entry.folder) {
        // In Folder mode the double click's first click has put this folder's name into the field.
        // Left there, Accept would look for Photos inside Photos.
        if (Open(folder_ / PathFromUtf8(entry.name)) && request_.mode == ChooserMode::Folder)
            name.clear();
        return;
    }
    name = entry.name;
    Accept();
}

void FileChooser::Accept()
{
    message.clear();
    std::string typed = Trim(name);
    const ChooserEntry* selected = selected_ >= 0 ? &entries_[size_t(selected_)] : nullptr;
    // With nothing typed the selection decides. Folder mode falls back to the folder being shown,
    // while the other modes open a selected folder or do nothing.
    if (typed.empty()) {
        if (request_.mode == ChooserMode::Folder)
            Finish(selected && selected->folder ? folder_ / PathFromUtf8(selected->name) : folder_);
        else if (selected && selected->folder)
            Open(folder_ / PathFromUtf8(selected->name));
        return;
    }

    // What was typed may be a name here, a relative path or a whole path.
    fs::path path = PathFromUtf8(typed);
    if (path.is_relative())
        path = folder_ / path;
    path = path.lexically_normal();
    std::error_code ec;
    // Tested before the name checks, so typing "..", a subfolder or a whole path moves there in
    // Open and Save modes.
    if (fs::is_directory(path, ec)) {
        if (request_.mode == ChooserMode::Folder) {
            Finish(path);
        } else if (Open(path)) {
            name.clear();
        }
        return;
    }
    std::string leaf = Utf8FromPath(path.filename());
    if (request_.mode == ChooserMode::Folder) {
        Refuse("There's no folder called " + leaf + " here.");
        return;
    }
    if (!IsCleanFileName(leaf)) {
        Refuse("A file name can't hold any of these characters: \\ / : * ? \" < > |");
        return;
    }
    if (request_.mode == ChooserMode::Open) {
        if (fs::is_regular_file(path, ec))
            Finish(path);
        else
            Refuse("There's no file called " + leaf + " here. Check the name and try again.");
        return;
    }

    if (!fs::is_directory(path.parent_path(), ec)) {
        Refuse("The folder " + Utf8FromPath(path.parent_path()) + " doesn't exist.");
        return;
    }
    std::string extension = request_.extensions.empty() ? std::string() : request_.extensions[0];
    leaf = WithExtension(leaf, extension);
    path = path.parent_path() / PathFromUtf8(leaf);
    // Asked again because the extension may have changed the name since the first folder test.
    if (fs::is_directory(path, ec)) {
        Refuse(leaf + " is a folder. Choose another name.");
        return;
    }
    if (fs::exists(path, ec)) {
        replacing_ = path;
        question = leaf + " already exists.\nDo you want to replace it?";
        return;
    }
    Finish(path);
}

void FileChooser::Answer(bool replace)
{
    question.clear();
    focusName = true;
    // Finish must copy the path before replacing_ is cleared, as it takes it by reference. On No
    // the chooser stays open with the name still in its field.
    if (replace)
        Finish(replacing_);
    replacing_.clear();
}

void FileChooser::Cancel()
{
    finished_ = true;
    result_.clear();
}

void FileChooser::Finish(const fs::path& result)
{
    finished_ = true;
    result_ = result;
}

} // namespace qv::ui
