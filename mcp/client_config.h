// Adding the program to an outside assistant's JSON settings file as an MCP
// server: the edit itself (pure, so it can be checked on any text), and where
// Claude Desktop keeps its settings files.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace qv::mcp {

struct ConfigEdit {
    bool ok = false;      // understood, and text made
    std::string text;     // the new file text (only when ok)
    std::string message;  // one sentence for the teacher
    bool joined = false;  // several objects pasted one after another were merged
    bool changed = false; // the file must be written
};

// The settings text with an entry for the server name under "mcpServers"
// running command with args. Everything else in the text stays, in its place.
ConfigEdit AddToClientConfig(std::string_view oldText, const std::string& name, const std::string& command,
    const std::vector<std::string>& args);

// Merges source's members into target: later members win, and the members of
// both "mcpServers" objects are joined.
void MergeObject(json::Value& target, const json::Value& source);

// "line 3, column 7 (expected ':')" for a parse error at a byte offset.
std::string JsonErrorPlace(std::string_view text, size_t offset, std::string_view message);

// Claude Desktop's settings files in the order they are edited, given its
// roaming folder and (empty when there is none to search) the folder of
// installed packages: roaming/Claude's file when that folder exists, then each
// Packages/Claude_* package's LocalCache/Roaming/Claude file where that folder
// exists, else roaming/Claude's file all the same.
std::vector<std::filesystem::path> ClaudeDesktopConfigsIn(const std::filesystem::path& roaming,
    const std::filesystem::path& packages);

// The same for this computer's folders.
std::vector<std::filesystem::path> FindClaudeDesktopConfigs();

} // namespace qv::mcp
