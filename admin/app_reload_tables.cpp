// Reloading the school's tables one request at a time, and the one way every
// administration change is written: the write, then the reload of the tables
// it touched, then the window's continuation.
#include "app/app.h"

#include "admin/admin_rules.h"
#include "school/load_steps.h"
#include "school/report_set_view.h"
#include "server/readers.h"
#include "server/subjects.h"

namespace qv {

namespace {

// The load step that reads the table of a request name; -1 for none.
int StepOf(const std::string& name)
{
    for (int step = 0; step < kLoadSteps; step++)
        if (name == LoadSteps()[size_t(step)].request)
            return step;
    return -1;
}

} // namespace

void App::ReloadTables(std::vector<std::string> tables, std::function<void(bool ok)> done)
{
    if (tables.empty()) {
        school = MakeSchoolInfo(schoolData, credentials.licence);
        for (const legacy::User& user : schoolData.users)
            if (user.id == teacher.id && teacher.id != 0)
                teacher = user;
        WriteOfflineCopy();
        RebuildClassLists();
        if (done)
            done(true);
        return;
    }
    // Without a connection (not signed in, or working from the copy on this
    // computer) there is nothing to ask; tableReload says why for the callers
    // that show it.
    tableReload = {};
    if (!client || !signedIn || offline) {
        tableReload = {true, "The school server couldn't be reached."};
        if (done)
            done(false);
        return;
    }
    std::string name = tables.front();
    tables.erase(tables.begin());
    client->Send(name, LoginRequest().Body(), 0,
        [this, name, rest = std::move(tables), done = std::move(done)](const legacy::Reply& reply) mutable {
            if (!reply.ok) {
                tableReload = {reply.offline, reply.message};
                if (done)
                    done(false);
                return;
            }
            offlineCopy.replies[name] = reply.text;
            if (name == "getdetails") {
                freshDetails = reply.json;
                schoolData.details = legacy::ReadSchool(reply.json);
                // The built-in areas follow the new details; the school's own subjects stay.
                std::vector<legacy::Subject> own;
                for (const legacy::Subject& subject : schoolData.subjects)
                    if (subject.id > 0)
                        own.push_back(subject);
                schoolData.subjects = legacy::BuildSubjectList(schoolData.details.vsubjects, own);
            } else if (int step = StepOf(name); step > 0) {
                ApplyTable(schoolData, step, reply.json);
            }
            ReloadTables(std::move(rest), std::move(done));
        });
}

void App::AdminWrite(const std::string& request, const legacy::Request& fields, std::vector<std::string> tables,
    std::function<void(bool ok, const std::string& error)> done, bool forPage)
{
    admin.busy = true;
    admin.message.clear();
    const uint64_t generation = admin.generation;
    if (!client) {
        admin.busy = false;
        admin.message = "It wasn't saved: Sign in first.";
        if (done)
            done(false, "Sign in first.");
        return;
    }
    client->Send(request, fields.Body(), 1,
        [this, generation, forPage, tables = std::move(tables), done = std::move(done)](const legacy::Reply& reply) mutable {
            // The school's data is always brought up to date; the page only
            // when its form is still the one the write came from. A window
            // other than the page always hears how its write ended.
            const bool samePage = admin.generation == generation;
            if (!reply.ok) {
                if (samePage) {
                    admin.busy = false;
                    admin.message = "It wasn't saved: " + reply.message;
                }
                if (done && (samePage || !forPage))
                    done(false, reply.message);
                return;
            }
            ReloadTables(std::move(tables), [this, generation, forPage, done = std::move(done)](bool reloaded) {
                const bool stillSamePage = admin.generation == generation;
                if (stillSamePage)
                    admin.busy = false;
                if (done && (stillSamePage || !forPage))
                    done(true, reloaded ? "" : "the school's data couldn't be loaded again");
                // After the page's own words, so that its "Saved." never
                // hides that the tables weren't read back.
                if (stillSamePage && !reloaded)
                    admin.message = NotReloadedMessage(admin.message);
            });
        });
}

} // namespace qv
