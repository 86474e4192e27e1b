// The tutorials' voice commands: the voices there are, and saying a text.
#include "app/app.h"

#include "speech/clip_player.h"
#include "speech/tutorial_voice.h"

namespace qv {

// The handlers capture this, so the App must outlive the commands.
void App::RegisterVoiceCommands()
{
    commands.Add(cmd::MakeCommand("tutorial.voices", "List the voices",
        "The voices this computer can speak tutorials' captions in: their ids and names.", {},
        [this](const cmd::Args&) {
            // Forces a rebuild, so the answer reflects the voices present now and not an earlier
            // list.
            voices.tutorialVoicesCached = false;
            return cmd::Result::Ok(tts::VoiceListText(TutorialVoices()));
        }));
    commands.Add(cmd::MakeCommand("tutorial.say", "Say something in the tutorials' voice",
        "Speaks the text in the voice chosen in Help > Tutorials > Voice (or the one given), as a tutorial would.",
        {cmd::TextParam("text", "What to say.", false, ""),
            cmd::TextParam("voice", "A voice's id (tutorial.voices); empty: the chosen one.", false, "")},
        [this](const cmd::Args& args) {
            std::string voice = args.Get("voice");
            if (voice.empty()) voice = settings.tutorial_voice;
            // "off" silences tutorials, but this command was asked to speak, so it goes on with an
            // empty voice id.
            if (voice == "off") voice.clear();
            const double speed = settings.tutorial_voice_speed / 100.0;
            tts::Clip clip;
            std::string error;
            // Speaks on the calling thread, unlike StartSay: the command returns only once the
            // clip is made, and so can report a failure itself.
            if (!MakeSpeaker().Speak(voice, args.Get("text"), speed, clip, error))
                return cmd::Result::Fail("It couldn't be said: " + tts::EndSentence(error)); // one stop
            platform::PlayClip(clip);
            return cmd::Result::Ok(tts::SaidText(clip));
        }));
}

} // namespace qv
