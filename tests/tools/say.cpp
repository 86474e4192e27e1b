// Speaks a text in any voice into a WAV file: the computer's voices, the
// offline voices in a folder of them, or a cloud voice of an account given
// in its settings line.
//   qv_say [--voice ID] [--speed S] [--account LINE]... [--offline FOLDER]
//          --out FILE.wav TEXT...
// The accounts' key comes from QV_VOICE_KEY, never from the command line,
// where other users could read it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "speech/offline_voices.h"
#include "speech/speaker.h"
#include "speech/wav.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "Usage: qv_say [--voice ID] [--speed S] [--account LINE]... [--offline FOLDER]\n"
                         "              --out FILE.wav TEXT...\n"
                         "The accounts' key, if a voice needs one, is read from QV_VOICE_KEY.\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace qv;
    tts::Speaker speaker;
    speaker.offlineFolder = tts::OfflineFolder();
    std::string voice, out, text, accounts;
    double speed = 1.0;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        const bool more = i + 1 < argc;
        if (!std::strcmp(a, "--voice") && more) voice = argv[++i];
        else if (!std::strcmp(a, "--speed") && more) speed = std::atof(argv[++i]);
        else if (!std::strcmp(a, "--account") && more) {
            accounts += argv[++i];
            accounts += '\n';
        }
        else if (!std::strcmp(a, "--offline") && more) speaker.offlineFolder = argv[++i];
        else if (!std::strcmp(a, "--out") && more) out = argv[++i];
        else if (a[0] == '-' && a[1] == '-') return Usage();
        else {
            if (!text.empty()) text += ' ';
            text += a;
        }
    }
    if (out.empty()) return Usage();
    speaker.accounts = tts::ParseAccounts(accounts);
    if (const char* key = std::getenv("QV_VOICE_KEY"))
        for (const tts::Account& account : speaker.accounts) speaker.keys[account.name] = key;

    tts::Clip clip;
    std::string error;
    if (!speaker.Speak(voice, text, speed, clip, error)) {
        std::fprintf(stderr, "It couldn't be said: %s.\n", error.c_str());
        return 1;
    }
    if (!platform::WriteFileSafely(out, tts::WavBytes(clip))) {
        std::fprintf(stderr, "The file %s couldn't be written.\n", out.c_str());
        return 1;
    }
    std::printf("%d Hz, %.2f seconds\n", clip.rate, clip.Seconds());
    return 0;
}
