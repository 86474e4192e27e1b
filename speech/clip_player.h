// The program's one player: a clip at a time, played without waiting, from
// its own copy, so callers may drop their clip at once. Safe from any thread.
// SDL2's audio on Linux, PlaySound on Windows (speech/linux/, speech/windows/).
#pragma once
#include "speech/clip.h"

namespace qv::platform {

// Stops whatever is playing and starts the clip. Reports nothing: where no
// sound can be played nothing is heard.
void PlayClip(const tts::Clip& clip);

// Stops whatever is playing.
void StopClip();

} // namespace qv::platform
