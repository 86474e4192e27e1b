// The file dialogs on Linux: the desktop's own when it offers one (the
// portal, zenity, kdialog), else the program's own chooser in its window.
// Whichever shows, the suggested name is cleaned, a saved name gets its
// extension, and replacing a file is asked first.
#include "platform/file_dialogs.h"

#include <cstdlib>
#include <system_error>

#include "core/file_names.h"
#include "platform/folders.h"
#include "platform/linux/desktop_dialogs.h"
#include "platform/own_file_chooser.h"

namespace qv::platform {

namespace fs = std::filesystem;

namespace {

// Where the next dialog opens: the folder of the last choice. UI thread only.
fs::path lastFolder;

ui::ChooserRequest MakeRequest(ui::ChooserMode mode, const std::string& title)
{
    ui::ChooserRequest r;
    r.mode = mode;
    r.title = title;
    fs::path documents = KnownFolderPath(KnownFolder::Documents);
    const char* home = std::getenv("HOME");
    if (home && *home)
        r.places.push_back({"Home", fs::path(home)});
    if (!documents.empty())
        r.places.push_back({"Documents", documents});
    r.places.push_back({"Computer", fs::path("/")});
    std::error_code ec;
    r.folder = !lastFolder.empty() && fs::is_directory(lastFolder, ec) ? lastFolder : documents;
    return r;
}

std::string Show(const ui::ChooserRequest& request)
{
    std::optional<std::string> chosen = PortalDialog(request);
    if (!chosen)
        chosen = ZenityDialog(request);
    if (!chosen)
        chosen = KdialogDialog(request);
    std::string path = chosen ? *chosen : RunOwnFileChooser(request);
    if (path.empty())
        return {};

    // The desktop's dialogs leave the extension to the program; the name it
    // then gives may be an existing file the dialog never asked about.
    if (chosen && request.mode == ui::ChooserMode::Save && !request.extensions.empty()) {
        fs::path file = PathFromUtf8(path);
        std::string leaf = Utf8FromPath(file.filename());
        std::string full = WithExtension(leaf, request.extensions[0]);
        if (full != leaf) {
            file.replace_filename(PathFromUtf8(full));
            std::error_code ec;
            if (fs::exists(file, ec) && !AskToReplace(full + " already exists.\nDo you want to replace it?"))
                return {};
            path = Utf8FromPath(file);
        }
    }
    fs::path folder = PathFromUtf8(path);
    lastFolder = request.mode == ui::ChooserMode::Folder ? folder : folder.parent_path();
    return path;
}

} // namespace

std::string SaveFileDialog(const std::string& title, const std::string& suggestedName, const std::string& filterLabel,
    const std::string& extension, const std::string& startFolder)
{
    ui::ChooserRequest r = MakeRequest(ui::ChooserMode::Save, title);
    std::error_code ec;
    if (!startFolder.empty() && fs::is_directory(PathFromUtf8(startFolder), ec))
        r.folder = PathFromUtf8(startFolder);
    r.name = CleanFileName(suggestedName);
    r.filterLabel = filterLabel;
    r.extensions = SplitExtensions(extension);
    return Show(r);
}

std::string OpenFileDialog(const std::string& title, const std::string& filterLabel, const std::string& extensions)
{
    ui::ChooserRequest r = MakeRequest(ui::ChooserMode::Open, title);
    r.filterLabel = filterLabel;
    r.extensions = SplitExtensions(extensions);
    return Show(r);
}

std::string ChooseFolderDialog(const std::string& title)
{
    return Show(MakeRequest(ui::ChooserMode::Folder, title));
}

} // namespace qv::platform
