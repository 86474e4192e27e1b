// The command line as a record, and the data folder it chooses.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv {

struct StartOptions {
    std::string licence;   // -licence / -license, upper-cased: the school code
    std::string userName;  // -username, upper-cased
    std::string password;  // -password, as given
    bool invisible = false; // -invisible: passed on with the sign-in
    bool demo = false;      // -demo: open the demonstration school
    bool guest = false;     // -guest: the throw-away tutorial window
    std::string run;        // -run: the tutorial to play
    bool mcp = false;       // -mcp: the standard-input bridge, no window
    int32_t updatedPid = 0; // -updated: the copy that installed an update
    int32_t location = 0;   // 0 none, 1 -documents, 2 -temp, 3 -path, 4 --data-dir
    std::string locationFolder; // the folder of -path or --data-dir
    std::string error;      // the first parse error, empty when none

    // The arguments that give another copy of the program the same data
    // folders.
    std::vector<std::string> LocationArgs() const;
};

// args: the arguments after the program name, in UTF-8.
StartOptions ParseStartOptions(const std::vector<std::string>& args);

// The data-folder override these options call for (QV_DATA_DIR when they
// choose none); empty for none.
std::filesystem::path DataFolderOverrideFor(const StartOptions& options);

// Parses this process's command line and fixes the data-folder override.
StartOptions ReadStartOptions();

} // namespace qv
