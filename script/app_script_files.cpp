// The files start-up writes when asked by environment variables: the
// scripting reference with the command list, and the check of the examples.
// Both read the live engine and registry, so they run once the state is made.
#include "app/app.h"

#include "core/file_names.h"
#include "core/product.h"
#include "mcp/commands_json.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "script/check_context.h"
#include "script/examples.h"
#include "script/reference.h"

namespace qv {

namespace {

std::string CheckExamples(script::Engine& engine)
{
    script::CheckContext context = script::MakeCheckContext(engine, false);
    std::string out;
    for (const script::Example& e : script::Examples())
        for (const script::Diagnostic& d : script::Check(e.source, context)) {
            out += e.title;
            out += ":";
            out += std::to_string(d.line);
            out += ": ";
            out += d.message;
            out += "\n";
        }
    return out.empty() ? "All examples check clean.\n" : out;
}

} // namespace

void App::WriteScriptingFiles()
{
    // Failures here are not reported: these files serve whoever set the
    // variables, and start-up goes on without them.
    if (!scripts.engine)
        return;
    if (std::string folder = platform::EnvironmentVariable("QV_SCRIPT_REFERENCE"); !folder.empty()) {
        std::filesystem::path dir = PathFromUtf8(folder);
        std::error_code ignored;
        std::filesystem::create_directories(dir, ignored);
        platform::WriteFileSafely(dir / "scripting-reference.md",
            script::WriteReference(*scripts.engine, commands, kProductDisplayName));
        platform::WriteFileSafely(dir / "commands.json", mcp::CommandsJson(commands));
    }
    if (!platform::EnvironmentVariable("QV_CHECK_EXAMPLES").empty())
        platform::WriteFileSafely(platform::SettingsFolder() / "scripts-check.txt", CheckExamples(*scripts.engine));
}

} // namespace qv
