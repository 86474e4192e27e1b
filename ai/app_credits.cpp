// The school's AI credits on the web service: asked for after each sign-in
// and kept for the AI features; never written to disk.
#include <algorithm>

#include "app/app.h"

namespace qv {

void App::FetchCredits()
{
    if (!signedIn || !webSchool || !client || credits.asking)
        return;
    credits.asking = true;
    client->Send("aicredits", "{}", 0, [this](const legacy::Reply& reply) {
        credits.asking = false;
        if (!reply.ok) {
            credits.error = reply.message; // the balance read before stands
            return;
        }
        ai::ReadCredits(reply.json, credits);
        const std::vector<std::string>& tiers = credits.allowedTiers;
        if (!tiers.empty() && std::find(tiers.begin(), tiers.end(), settings.ai_credit_tier) == tiers.end())
            settings.ai_credit_tier = tiers.front(); // in memory only
    });
}

} // namespace qv
