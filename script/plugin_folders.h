// Plugin folders: the plugins folder in the settings folder, reading each
// plugin's plugin.json and main script, making a new plugin, the example
// plugin's text, and the names plugins give to folders and commands.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace qv::script {

// One plugin folder as read.
struct PluginInfo {
    std::string id;          // the folder's name
    std::string name;        // from plugin.json, else the id
    std::string version;
    std::string author;
    std::string description;
    std::string main = "main.luau";
    std::string folder;      // full path, UTF-8
    std::string source;      // the main script's text ("" when not read)
    std::string json;        // plugin.json's text as read
    std::string problem;     // why it can't load; "" when nothing is wrong
};

// Made with its parents when asked for; a failure shows as an empty list.
std::filesystem::path PluginsFolder();

// Every plugin folder in the folder, sorted by PluginNameLess. A folder
// without a readable plugin.json isn't listed.
std::vector<PluginInfo> ReadPlugins(const std::filesystem::path& folder);

std::string PathToUtf8(const std::filesystem::path& path);

// Names compared with A to Z in lower case, byte by byte.
bool PluginNameLess(const PluginInfo& a, const PluginInfo& b);

// The folder name for a new plugin: "Class progress" gives "class-progress".
std::string PluginFolderName(const std::string& name);

// The form of a text inside command names: "Next unfinished section" gives
// "next_unfinished_section"; an empty result is "item".
std::string CommandSlug(const std::string& text);

// The text of plugin.json for a new plugin.
std::string PluginJson(const std::string& name, const std::string& description);

// Makes the folder with its plugin.json and main.luau; false with error.
bool CreatePlugin(const std::filesystem::path& pluginsFolder, const std::string& folderName,
                  const std::string& name, const std::string& description, const std::string& mainText,
                  std::string& error);

// The main.luau of the example plugin "Class progress".
const std::string& ExamplePluginSource();
inline constexpr const char* kExamplePluginFolder = "class-progress";
inline constexpr const char* kExamplePluginName = "Class progress";
extern const char* const kExamplePluginDescription;

// The main.luau a new plugin starts from.
std::string NewPluginSource(const std::string& name);

// The non-empty pieces between separators, in order.
std::vector<std::string> SplitList(const std::string& text, const std::string& separator);
std::string JoinList(const std::vector<std::string>& pieces, const std::string& separator);

} // namespace qv::script
