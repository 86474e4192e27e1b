// The school's AI settings as this teacher's program holds them, and what
// they allow the teacher signed in.
#include "app/app.h"

namespace qv {

const ai::SchoolAi& App::SchoolAi() const
{
    // Asked many times a frame: only the joined texts are compared, and the
    // key is unscrambled again only when one of them changed.
    const std::map<std::string, std::string>& variables = schoolData.details.variables;
    std::string source = ai::SchoolAiSource(variables, credentials.licence);
    source += settings.ai_key_phrase;
    if (source != schoolAiSource) {
        ai::WipeSecret(schoolAiCache.key);
        schoolAiSource = std::move(source);
        schoolAiCache = ai::ReadSchoolAi(variables, credentials.licence, settings.ai_key_phrase);
    }
    return schoolAiCache;
}

bool App::AiAllowed(int level) const
{
    if (webSchool && credits.banned)
        return level <= 0;
    int allowed = 3;
    if (!IsAdministrator()) {
        const ai::SchoolAi& ai = SchoolAi();
        auto it = ai.levels.find(teacher.id);
        allowed = it == ai.levels.end() ? ai.defaultLevel : it->second;
    }
    return allowed >= level;
}

std::vector<ai::Account> App::UsableAiAccounts() const
{
    std::vector<ai::Account> accounts;
    if (!AiAllowed(1))
        return accounts;
    const ai::SchoolAi& ai = SchoolAi();
    if (ai.configured)
        accounts.push_back(ai.account);
    if (IsAdministrator() || ai.ownAccounts)
        for (ai::Account& own : OwnAiAccounts())
            accounts.push_back(std::move(own));
    return accounts;
}

} // namespace qv
