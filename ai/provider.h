// The four kinds of AI service, what is fixed for each, and one account.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ai/http_call.h"

namespace qv::ai {

enum class Provider : int { Anthropic = 0, OpenAI = 1, Google = 2, Local = 3 };
inline constexpr int kProviderCount = 4;

// "anthropic", "openai", "google", "local": the text form in accounts,
// the model list and the school's settings.
const char* ProviderTextName(Provider provider);
const char* ProviderDisplayName(Provider provider);
// The service's address when an account gives none.
std::string DefaultAddress(Provider provider);

// Reserved for the school's own account: never loaded from the settings.
inline constexpr const char* kSchoolAiName = "School AI";

struct Account {
    std::string name;
    Provider provider = Provider::Anthropic;
    std::string model;   // never empty once read
    std::string baseUrl; // "" = the provider's default address
    double priceIn = 0;  // per million input tokens; 0 = not set
    double priceOut = 0;
    std::vector<std::string> models; // as the service listed them, newest first
    std::string modelsChecked;       // "%Y-%m-%d" of that listing; "" = never
};

// baseUrl as typed, or the provider's default address.
std::string BaseAddress(const Account& account);
// Whether a key may go to the account's address: over https, or plain http
// to this computer only. On refusal *error gets the sentence to show.
bool CheckKeyAddress(const Account& account, std::string* error = nullptr);
// Appends the provider's key header; an empty key adds nothing.
void AddKeyHeader(Provider provider, const std::string& key, HttpCall& call);
// The credential store's target for the account's key.
std::string CredentialName(const Account& account);

std::string AccountToJson(const Account& account);
// False when the text is no JSON object (account untouched) or has no name.
bool AccountFromJson(const std::string& text, Account& account);

// "12,345 in, 678 out", with " (about 0.047)" when a price is set.
// "My AI", else the first of "My AI 2", "My AI 3"... that no account has.
std::string NewAccountName(const std::vector<Account>& accounts);
// What a test's answer reads: the model, " answered: " and the first 80 bytes
// of the text in quotes (cut back to a whole character), ". It works.".
std::string TestAnswerText(const std::string& model, const std::string& text);

std::string UsageText(const Account& account, int64_t inputTokens, int64_t outputTokens);
std::string GroupThousands(int64_t value);

} // namespace qv::ai
