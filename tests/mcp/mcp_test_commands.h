// A small command registry for the bridge's protocol and tool tests: a
// question, changes, commands that need files, one that opens a window and
// one that fails, each recording how it was called.
#pragma once
#include <string>
#include <vector>

#include "mcp/command_registry.h"
#include "mcp/tools.h"

namespace qv::test {

namespace cmd = qv::mcp::cmd;

struct TestCommands {
    cmd::Registry registry;
    std::vector<std::string> calls;  // "name a=1 b=2" per run, as the command saw its arguments
    std::vector<int> depthSeen;      // the registry's macro depth during each run

    TestCommands()
    {
        auto record = [this](std::string name, std::string reply, bool ok) {
            return [this, name, reply, ok](const cmd::Args& args) {
                std::string line = name;
                for (const auto& [key, value] : args.values)
                    if (args.Has(key))
                        line += " " + key + "=" + value;
                calls.push_back(line);
                depthSeen.push_back(registry.macroDepth);
                return cmd::Result{ok, reply};
            };
        };
        auto add = [&](std::string name, std::string title, bool readOnly, std::vector<cmd::Param> params,
                       std::string reply, bool ok = true, bool opensWindow = false) {
            cmd::Command c;
            c.name = name;
            c.title = title;
            c.description = title + ", described.";
            c.params = std::move(params);
            c.readOnly = readOnly;
            c.opensWindow = opensWindow;
            c.run = record(name, reply, ok);
            registry.commands.push_back(std::move(c));
        };
        cmd::Param row{"row", cmd::ParamKind::WholeNumber, "Row, from 1 at the top.", "", true, 1, 30, {}};
        cmd::Param text{"text", cmd::ParamKind::Text, "The new text.", "", false, -1e9, 1e9, {}};
        cmd::Param on{"on", cmd::ParamKind::Bool, "On or off.", "true", false, -1e9, 1e9, {}};
        cmd::Param path{"path", cmd::ParamKind::Text, "Where to write it.", "", true, -1e9, 1e9, {}};
        add("info.class", "Class information", true, {}, "Class 5A\nPupils: 3");
        add("pupil.next", "Next pupil", false, {}, "");
        add("section.set_text", "Set the section's text", false, {row, text, on}, "Set.");
        add("file.save", "Save", false, {}, "Saved.");
        add("file.status", "Save state", true, {}, "All saved");
        add("export.pdf", "Save as PDF", false, {path}, "Written.");
        add("view.zoom-in", "Zoom in", false, {}, "");
        add("window.ai_access", "AI access", false, {}, "", true, true);
        add("fail.quiet", "Quiet failure", false, {}, "", false);
    }
};

// The one extra tool, at level Read: it answers with a picture and a text
// holding what it was given.
inline mcp::Tool PictureTool(std::vector<json::Value>* given)
{
    mcp::Tool tool;
    tool.name = "view_report";
    tool.title = "View the report";
    tool.description = "The page as it prints.";
    json::Parse("{\"type\":\"object\",\"properties\":{\"pupil\":{\"type\":\"integer\"}}}", tool.inputSchema);
    tool.level = mcp::LevelRead;
    tool.handler = [given](const json::Value& arguments) {
        given->push_back(arguments);
        mcp::ToolOutcome outcome;
        outcome.parts.push_back({"", "iVBORw0KGgo="});
        outcome.parts.push_back({"Page 1 of 1\nFits.", ""});
        return outcome;
    };
    return tool;
}

} // namespace qv::test
