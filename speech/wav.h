// WAV files: the one form the program writes (16-bit mono PCM behind the
// plain 44-byte header) and the many it reads from speech programs and
// voice services (integer PCM of 8 to 32 bits, 32-bit float, any number of
// channels, the EXTENSIBLE header).
#pragma once
#include <string>
#include <string_view>

#include "speech/clip.h"

namespace qv::tts {

// The clip as a WAV file. Never fails.
std::string WavBytes(const Clip& clip);

// Reads a WAV file into a mono clip (channels averaged). out is emptied
// first, whatever happens. On failure error gets a lower-case phrase for the
// caller's own sentence: "not a WAV file", "the WAV file has no sound in it",
// "a kind of WAV this program can't read" or "a sample size this program
// can't read"; on success error is left alone.
bool ReadWav(std::string_view bytes, Clip& out, std::string& error);

} // namespace qv::tts
