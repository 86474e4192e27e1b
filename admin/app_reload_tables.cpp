// Fetching some of the school's tables again while signed in: each request
// in turn with the teacher's login, each reply stored as signing in stores
// it, then the school and the open class rebuilt from the new tables and the
// copy on this computer written.
#include "app/app.h"

#include <memory>

#include "school/load_steps.h"
#include "school/report_set_view.h"

namespace qv {

namespace {

int TableStep(const std::string& request)
{
    for (int step = 0; step < kLoadSteps; step++)
        if (request == LoadSteps()[size_t(step)].request)
            return step;
    return -1;
}

void ReloadFrom(App& app, std::shared_ptr<const std::vector<std::string>> requests, size_t next,
    std::function<void(bool)> then)
{
    if (next == requests->size()) {
        app.school = MakeSchoolInfo(app.schoolData, app.credentials.licence);
        if (const legacy::User* user = AccountUser(app.schoolData))
            app.teacher = *user;
        app.WriteOfflineCopy();
        app.RebuildClassLists();
        then(true);
        return;
    }
    const std::string& request = (*requests)[next];
    int step = TableStep(request);
    if (step < 0) {
        app.tableReload = {false, "\"" + request + "\" isn't one of the school's tables."};
        then(false);
        return;
    }
    app.client->Send(request, app.LoginRequest().Body(), 0,
        [&app, requests, next, step, then = std::move(then)](const legacy::Reply& reply) {
            if (!reply.ok) {
                app.tableReload = {reply.offline, reply.message};
                then(false);
                return;
            }
            app.offlineCopy.replies[(*requests)[next]] = reply.text;
            app.ApplyTableReply(step, reply.json);
            ReloadFrom(app, requests, next + 1, then);
        });
}

} // namespace

void App::ReloadTables(std::vector<std::string> requests, std::function<void(bool ok)> then)
{
    tableReload = {};
    // Without a connection (not signed in to a school, or working from the
    // copy on this computer) there is nothing to ask.
    if (!signedIn || offline || !client) {
        tableReload = {true, "The school server couldn't be reached."};
        then(false);
        return;
    }
    ReloadFrom(*this, std::make_shared<const std::vector<std::string>>(std::move(requests)), 0, std::move(then));
}

} // namespace qv
