// The teacher's own voice-service accounts: one line each in the settings
// ("voice_account"), engine|name|region|model|keyId. The secret key is never
// in the line: it lives in the credential store under CredentialName.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "speech/voice_id.h"

namespace qv::tts {

struct Account {
    std::string name; // the teacher's own name for it; joins keys, voice lists and voice ids
    Engine engine = Engine::OpenAi; // a cloud engine, 3..7
    std::string region;             // Azure and Polly; empty: the service's default
    std::string model;              // OpenAI and ElevenLabs; empty: the service's default
    std::string keyId;              // Polly's access key ID
};

// Every line that names a cloud engine (any case) and a name; other lines
// are skipped. Fields after the fifth are ignored.
std::vector<Account> ParseAccounts(std::string_view text);
// One line per account, each ending in a line feed.
std::string FormatAccounts(const std::vector<Account>& accounts);
// The text without line feeds, carriage returns and "|".
std::string StripSeparators(std::string_view text);
// The credential store's target name of the account's key.
std::string CredentialName(const Account& account);

} // namespace qv::tts
