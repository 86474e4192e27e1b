// The file and folder dialogs. Text goes in and comes out as UTF-8. An empty
// result means the user cancelled (or the dialog failed): callers then do
// nothing. Each blocks until the dialog closes; call them on the UI thread.
#pragma once
#include <string>

namespace qv::platform {

// Asks where to save a file. The suggested name has each of \ / : * ? " < >
// | made a hyphen; only files with extension (no dot) are offered, a name
// typed without it gets it, and choosing an existing file asks before
// replacing it. The dialog opens in startFolder when that is a folder, else
// where the last choice was.
std::string SaveFileDialog(const std::string& title, const std::string& suggestedName,
    const std::string& filterLabel, const std::string& extension, const std::string& startFolder = {});

// Asks for an existing file. extensions are separated by ";", without dots;
// the filter "label (*.pdf;*.png)" comes first, then "All files (*.*)".
std::string OpenFileDialog(const std::string& title, const std::string& filterLabel,
    const std::string& extensions);

// Asks for a folder.
std::string ChooseFolderDialog(const std::string& title);

} // namespace qv::platform
