// The credential store: secrets of the teacher's own accounts (AI and voice
// keys) kept by the system for this user, never in the program's files.
#pragma once
#include <string>
#include <string_view>

namespace qv::platform {

// Stores the secret's bytes as they are under the target name, replacing
// one stored before.
bool SaveCredential(std::string_view target, std::string_view secret);
// True when found; secret is emptied first and holds the bytes on success.
bool LoadCredential(std::string_view target, std::string& secret);
// True when deleted or when there was none.
bool DeleteCredential(std::string_view target);
// What the store is called in sentences: on Windows "Windows' Credential
// Manager", or without the possessive "Windows Credential Manager" (the voice
// windows' wording); on Linux "this computer's keyring".
const char* CredentialStoreName(bool possessive = true);

} // namespace qv::platform
