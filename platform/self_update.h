// Putting a new release of the program in place of the running one, and
// the code signature a release file carries.
#pragma once
#include <filesystem>
#include <string>

namespace qv::platform {

// The name this computer's downloads have in the update information
// ("windows-x64", "linux-x64").
const char* UpdatePlatform();
// The file a downloaded release is kept as: product-version, with ".exe"
// where programs end in it.
std::string ReleaseFileName(const std::string& product, const std::string& version);

// 1 when the file's code signature is valid (signer set to the signing
// certificate's display name, empty when none could be read), 0 when it
// carries none, 2 for any other failure. Linux has no code signatures: 0.
int VerifyAuthenticode(const std::filesystem::path& file, std::string& signer);

// The program file with ".old" appended, where the previous release is kept.
std::filesystem::path OldExePath();

// Puts newFile at the program file's path, keeping the previous file at
// OldExePath(); false with error set for the user when it couldn't, the
// program file then as it was.
bool SwapInExe(const std::filesystem::path& newFile, std::string& error);
// The same for a program file given, so tests can swap a file of their own.
bool SwapInExeAt(const std::filesystem::path& exe, const std::filesystem::path& newFile, std::string& error);

} // namespace qv::platform
