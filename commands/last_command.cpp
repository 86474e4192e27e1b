/*
 * Copies a command name into a fixed buffer without allocating, cutting it to fit and blanking
 * line breaks.
 */
#include "commands/last_command.h"

#include <cstring>

namespace qv::crash {

char LastCommand[96] = {};

void NoteLastCommand(std::string_view name)
{
    // One byte is held back for the terminator: a 200-byte name gives n = 95.
    size_t n = name.size() < sizeof LastCommand - 1 ? name.size() : sizeof LastCommand - 1;
    std::memcpy(LastCommand, name.data(), n);
    for (size_t i = 0; i < n; i++)
        if (LastCommand[i] == '\r' || LastCommand[i] == '\n')
            LastCommand[i] = ' ';
    LastCommand[n] = '\0';
}

} // namespace qv::crash
