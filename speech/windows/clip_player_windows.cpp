// The player on Windows: PlaySound from memory, asynchronously. It reads the
// sound from the player's own buffer while it plays, so the buffer is
// replaced only once the sound before it has been stopped, and lives to the
// end of the process.
#include <windows.h>
#include <mmsystem.h>

#include <mutex>
#include <string>

#include "speech/clip_player.h"
#include "speech/wav.h"

namespace qv::platform {

namespace {

std::mutex playerLock;
std::string* playing = new std::string; // never freed: a sound may still be read from it at exit

} // namespace

void PlayClip(const tts::Clip& clip)
{
    std::lock_guard lock(playerLock);
    PlaySoundW(nullptr, nullptr, 0);
    *playing = tts::WavBytes(clip);
    PlaySoundW(reinterpret_cast<LPCWSTR>(playing->data()), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}

void StopClip()
{
    std::lock_guard lock(playerLock);
    PlaySoundW(nullptr, nullptr, 0);
}

} // namespace qv::platform
