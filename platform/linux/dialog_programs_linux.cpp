// The file dialogs of the desktop's dialog programs, zenity (GNOME and most
// others) and kdialog (KDE), run as programs of their own.
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <memory>
#include <thread>

#include "core/file_names.h"
#include "platform/linux/desktop_dialogs.h"
#include "platform/linux/find_on_path.h"
#include "platform/modal_frames.h"
#include "platform/process.h"

namespace qv::platform {

namespace fs = std::filesystem;

namespace {

std::string Patterns(const std::vector<std::string>& extensions, const char* separator, bool anyCase)
{
    std::string patterns;
    // Appended piece by piece: GCC 12 at -O3 takes the temporaries of
    // "*." + extension for overlapping copies (-Werror=restrict).
    for (const std::string& extension : extensions) {
        if (!patterns.empty())
            patterns += separator;
        if (anyCase) {
            patterns += AnyCaseGlob(extension);
        } else {
            patterns += "*.";
            patterns += extension;
        }
    }
    return patterns;
}

// Runs the dialog program on a worker thread while the window keeps drawing.
// Exit code 0 gives the path, 1 a cancel, anything else nullopt: it couldn't
// show a dialog. The path is the last line that is one: the toolkits' own
// warnings share the output.
std::optional<std::string> RunDialogProgram(const fs::path& program, const std::vector<std::string>& arguments)
{
    struct Run {
        std::string output, error;
        int code = -1;
        std::atomic<bool> done{false};
    };
    auto run = std::make_shared<Run>();
    std::thread worker([run, program, arguments] {
        // A dialog may stay open as long as the user likes.
        run->code = RunProcess(program, arguments, run->output, run->error, INT_MAX);
        run->done = true;
    });
    // A close of the window meanwhile waits for the dialog to end.
    WaitWithFrames([&run] { return run->done.load(); }, kDesktopDialogNote);
    worker.join();
    if (run->code == 1)
        return std::string();
    if (run->code != 0)
        return std::nullopt;
    std::string chosen;
    size_t start = 0;
    while (start < run->output.size()) {
        size_t end = run->output.find('\n', start);
        if (end == std::string::npos)
            end = run->output.size();
        if (run->output[start] == '/')
            chosen = run->output.substr(start, end - start);
        start = end + 1;
    }
    return chosen;
}

std::string FolderText(const ui::ChooserRequest& request)
{
    return Utf8FromPath(request.folder);
}

} // namespace

std::optional<std::string> ZenityDialog(const ui::ChooserRequest& request)
{
    fs::path zenity = FindOnPath("zenity");
    if (zenity.empty())
        return std::nullopt;
    std::vector<std::string> args = {"--file-selection", "--title=" + request.title};
    std::string label = request.filterLabel + " (" + ExtensionPattern(request.extensions) + ") | ";
    switch (request.mode) {
    case ui::ChooserMode::Open:
        args.push_back("--filename=" + FolderText(request) + "/");
        args.push_back("--file-filter=" + label + Patterns(request.extensions, " ", true));
        args.push_back("--file-filter=All files (*.*) | *");
        break;
    case ui::ChooserMode::Save:
        args.insert(args.begin() + 1, {"--save", "--confirm-overwrite"});
        args.push_back("--filename=" + Utf8FromPath(request.folder / PathFromUtf8(request.name)));
        args.push_back("--file-filter=" + label + Patterns(request.extensions, " ", true));
        break;
    case ui::ChooserMode::Folder:
        args.insert(args.begin() + 1, "--directory");
        args.push_back("--filename=" + FolderText(request) + "/");
        break;
    }
    return RunDialogProgram(zenity, args);
}

std::optional<std::string> KdialogDialog(const ui::ChooserRequest& request)
{
    fs::path kdialog = FindOnPath("kdialog");
    if (kdialog.empty())
        return std::nullopt;
    std::vector<std::string> args = {"--title", request.title};
    std::string filter = request.filterLabel + " (" + Patterns(request.extensions, " ", false) + ")";
    switch (request.mode) {
    case ui::ChooserMode::Open:
        args.insert(args.end(), {"--getopenfilename", FolderText(request), filter + "\nAll files (*)"});
        break;
    case ui::ChooserMode::Save:
        args.insert(args.end(),
            {"--getsavefilename", Utf8FromPath(request.folder / PathFromUtf8(request.name)), filter});
        break;
    case ui::ChooserMode::Folder:
        args.insert(args.end(), {"--getexistingdirectory", FolderText(request)});
        break;
    }
    return RunDialogProgram(kdialog, args);
}

} // namespace qv::platform
