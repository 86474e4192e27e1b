// The tools an AI client works the program through: every registered command
// that opens no window, named after it, plus a few extra tools that aren't
// commands; what a tool call gives back; and the access levels.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/json.h"
#include "commands/files_access.h"
#include "mcp/command_registry.h"

namespace qv::mcp {

// Access levels: what a client may use.
enum : int { LevelOff = 0, LevelRead = 1, LevelEdit = 2, LevelFiles = 3 };

// "Off", "Read", "Edit" or "Files"; "Off" for anything else.
const char* LevelName(int level);

struct ToolPart {
    std::string text;
    std::string image; // a PNG in base64; empty for a text part
    // A picture made only when the answer is sent, off the user-interface
    // thread: the PNG in base64. imageBytes: the most it can come to.
    std::function<std::string()> makeImage = {};
    size_t imageBytes = 0;
};

struct ToolOutcome {
    bool isError = false;
    std::vector<ToolPart> parts; // in the order they are shown
};

ToolOutcome TextOutcome(std::string text, bool isError);

// A tool that isn't a command.
struct Tool {
    std::string name;
    std::string title;
    std::string description;
    json::Value inputSchema; // sent unchanged
    int level = LevelRead;   // the lowest level at which it is offered and runs
    std::function<ToolOutcome(const json::Value& arguments)> handler;
};

// A command's tool name: '.' and '-' become '_' ("pupil.next" is "pupil_next").
std::string ToolName(const std::string& commandName);

// The command needs level Files (commands/files_access.h holds the rule).
using cmd::NeedsFilesAccess;

// The text up to its first line feed followed by " ...", or the whole text
// when it has none.
std::string FirstLine(const std::string& text);

} // namespace qv::mcp
