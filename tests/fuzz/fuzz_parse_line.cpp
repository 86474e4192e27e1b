// Random command lines and macro texts into the command-line reader: what it
// reads must be written back and read again the same, and binding, running
// and turning a macro into a script must take anything.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands/command_line.h"
#include "commands/registry.h"

// Parses the input as one line, and either checks the round trip through FormatLine or checks how
// the error begins. The same text then goes through a registry as a macro and into the script
// converter, where only a crash or hang would show.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);

    std::string name, error;
    qv::cmd::Pairs pairs;
    if (qv::cmd::ParseLine(text, name, pairs, error)) {
        std::string again = qv::cmd::FormatLine(name, pairs);
        std::string name2, error2;
        qv::cmd::Pairs pairs2;
        // A line can be accepted with an empty name; the round trip is not asked of it.
        if (!name.empty() && (!qv::cmd::ParseLine(again, name2, pairs2, error2) || name2 != name || pairs2 != pairs))
            std::abort();
    } else if (error.rfind("Expected name=value after ", 0) != 0 && error.rfind("The quoted value for \"", 0) != 0) {
        std::abort();
    }

    // Built on the first call and kept for later inputs, so anything a run leaves in it carries
    // over.
    static qv::cmd::Registry registry = [] {
        qv::cmd::Registry r;
        r.Add(qv::cmd::MakeCommand("section.grid", "Change a grid box", "Changes a box.",
            {qv::cmd::IntParam("row", "Row.", true, 1, 30), qv::cmd::BoolParam("back", "Back.", "false"),
                qv::cmd::ChoiceParam("mode", "Mode.", {"add", "replace"}, "add", false),
                qv::cmd::TextParam("text", "Text.", false, "")},
            [](const qv::cmd::Args& a) { return qv::cmd::Result::Ok(a.Get("text")); }));
        r.Add(qv::cmd::MakeCommand("view.zoom", "Zoom", "Zooms.",
            {qv::cmd::Param{"zoom", qv::cmd::ParamKind::Number, "Zoom.", "", true, 0.25, 4, {}}},
            [](const qv::cmd::Args&) { return qv::cmd::Result::Ok(); }));
        r.recording = true;
        return r;
    }();
    registry.RunMacro(text);
    // The registry outlives this call, so what was recorded is dropped here rather than left to
    // pile up from input to input.
    registry.recorded.clear();
    qv::cmd::MacroToScript(text, "report", [](std::string_view n) { return n == "view.zoom"; });
    return 0;
}
