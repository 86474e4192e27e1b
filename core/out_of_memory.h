// Every reader of a file from outside runs through here, so that a file
// that would take more memory than there is gives a sentence rather than
// ending the program.
#pragma once
#include <new>
#include <string>

namespace qv {

inline constexpr const char* kOutOfMemoryText =
    "There isn't enough memory to read that file (it may be damaged, or far larger than it looks).";

// Runs read; true when it ended, false with message set when memory ran out.
template <class Read>
bool ReadWithinMemory(Read&& read, std::string& message)
{
    try {
        read();
        return true;
    } catch (const std::bad_alloc&) {
        message = kOutOfMemoryText;
        return false;
    }
}

} // namespace qv
