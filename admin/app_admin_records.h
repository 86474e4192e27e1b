// The writes the list-and-form pages share, for records with an id, a name
// and a hidden flag: saving the form's record and choosing it again, hiding
// it, and deleting one by id. Only the pages' app_* files include it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "admin/admin_rules.h"
#include "app/app.h"
#include "server/request.h"

namespace qv {

// How a page's record goes into a request (legacy::Request::AddForm and the like).
template <class Record>
using AddRecord = legacy::Request& (legacy::Request::*)(const Record&);

// Sends the form's record; once taken, the reloaded record is chosen again
// (by its id, or a new one as the latest of its name; none when it is gone).
template <class Record>
void SaveAdminRecord(App& app, const std::string& request, const std::string& table, Record AdminForm::*member,
    std::vector<Record> SchoolData::*records, AddRecord<Record> add)
{
    const Record saved = app.admin.*member;
    legacy::Request fields = app.LoginRequest();
    (fields.*add)(saved);
    app.AdminWrite(request, fields, {table}, [&app, saved, member, records](bool ok, const std::string&) {
        if (!ok)
            return;
        app.admin.selectedId = SavedRecordId(app.schoolData.*records, saved.id, saved.name);
        for (const Record& r : app.schoolData.*records)
            if (r.id == app.admin.selectedId)
                app.admin.*member = r;
        app.admin.isNew = false;
        app.admin.message = "Saved.";
    });
}

// A copy of the form's record hidden (from the delete popup, which then
// leaves the form alone) or with hidden flipped (the form follows once taken).
template <class Record>
void HideAdminRecord(App& app, const std::string& request, const std::string& table, Record AdminForm::*member,
    AddRecord<Record> add, bool fromPopup)
{
    Record record = app.admin.*member;
    record.hidden = fromPopup ? true : !record.hidden;
    legacy::Request fields = app.LoginRequest();
    (fields.*add)(record);
    std::function<void(bool, const std::string&)> done;
    if (!fromPopup)
        done = [&app, member, hidden = record.hidden](bool ok, const std::string&) {
            if (ok)
                (app.admin.*member).hidden = hidden;
        };
    app.AdminWrite(request, fields, {table}, std::move(done));
}

// "old" = the id; once deleted nothing is chosen.
inline void DeleteAdminRecord(App& app, const std::string& request, const std::string& table, int32_t id)
{
    app.AdminWrite(request, app.LoginRequest().AddText("old", std::to_string(id)), {table},
        [&app](bool ok, const std::string&) {
            if (ok)
                app.admin.selectedId = 0;
        });
}

} // namespace qv
