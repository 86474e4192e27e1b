#include "speech/accounts.h"

#include "core/product.h"
#include "core/text.h"

namespace qv::tts {

namespace {

std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const size_t bar = line.find('|');
        fields.push_back(line.substr(0, bar));
        if (bar == std::string_view::npos) return fields;
        line.remove_prefix(bar + 1);
    }
}

} // namespace

std::vector<Account> ParseAccounts(std::string_view text)
{
    std::vector<Account> accounts;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::vector<std::string_view> fields = Fields(line);
        Engine engine = Engine::Computer;
        if (fields.size() < 2 || !EngineFromId(fields[0], engine) || !IsCloud(engine) || fields[1].empty()) continue;
        Account a;
        a.engine = engine;
        a.name = std::string(fields[1]);
        if (fields.size() > 2) a.region = std::string(fields[2]);
        if (fields.size() > 3) a.model = std::string(fields[3]);
        if (fields.size() > 4) a.keyId = std::string(fields[4]);
        accounts.push_back(std::move(a));
    }
    return accounts;
}

std::string StripSeparators(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != '\n' && c != '\r' && c != '|') out += c;
    return out;
}

std::string FormatAccounts(const std::vector<Account>& accounts)
{
    std::string text;
    for (const Account& a : accounts) {
        text += EngineId(a.engine);
        for (const std::string* field : {&a.name, &a.region, &a.model, &a.keyId}) {
            text += '|';
            text += StripSeparators(*field);
        }
        text += '\n';
    }
    return text;
}

std::string CredentialName(const Account& account)
{
    std::string name = kProductName;
    name += " voice: ";
    name += account.name;
    return name;
}

} // namespace qv::tts
