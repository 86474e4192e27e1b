// Data protection for the user's account: bytes sealed so that only the same
// user on the same computer can open them, optionally bound to an entropy the
// caller supplies (a wrong entropy fails). The files that hold school data on
// this computer are sealed so.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace qv::platform {

// Seals bytes; out is set only on success. An empty entropy means none.
bool ProtectData(std::string_view bytes, std::string_view entropy, std::string& out);
// Opens sealed bytes with the entropy they were sealed with; out is set only
// on success. The caller wipes what it got once it is done with it.
bool UnprotectData(std::string_view sealed, std::string_view entropy, std::string& out);

// Reads and opens a sealed file; false when it is missing, empty or can't be
// opened. The opened bytes are wiped from every buffer but out.
bool ReadProtectedFile(const std::filesystem::path& path, std::string_view entropy, std::string& out);
// Seals the text and writes it through the safe writer, parent folders made
// first; false when sealing or writing fails.
bool WriteProtectedFile(const std::filesystem::path& path, std::string_view entropy, std::string_view text);

// What sealed files are sealed with, as a sentence goes on after "sealed
// with ": the Windows account there, the account on this computer here.
const char* SealedWith();

// Overwrites the bytes with zeros in a way the compiler keeps.
void WipeBytes(std::string& bytes);

} // namespace qv::platform
