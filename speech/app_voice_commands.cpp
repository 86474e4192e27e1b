// The tutorials' voice commands. The program can't speak yet, and says so.
#include "app/app.h"

namespace qv {

void App::RegisterVoiceCommands()
{
    commands.Add(cmd::MakeCommand("tutorial.voices", "List the voices",
        "The voices this computer can speak tutorials' captions in: their ids and names.", {},
        [](const cmd::Args&) { return cmd::Result::Fail("This program can't speak yet."); }));
    commands.Add(cmd::MakeCommand("tutorial.say", "Say something in the tutorials' voice",
        "Speaks the text in the voice chosen in Help > Tutorials > Voice (or the one given), as a tutorial would.",
        {cmd::TextParam("text", "What to say.", false, ""),
            cmd::TextParam("voice", "A voice's id (tutorial.voices); empty: the chosen one.", false, "")},
        [](const cmd::Args&) { return cmd::Result::Fail("It couldn't be said: this program can't speak yet."); }));
}

} // namespace qv
