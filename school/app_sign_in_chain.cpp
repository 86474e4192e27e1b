// Signing in: the sign-in request, then the school's eight tables one at a
// time (a table whose change stamp hasn't moved comes from the copy on this
// computer), then the report set. With a copy to read, the report set's
// section texts are asked for straight after the details and read beside it,
// and the tables follow. Each step is the continuation of the reply before
// it. Going back online runs the same chain with the credentials and tables
// it already has.
#include "app/app.h"

#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "core/text.h"
#include "platform/protect.h"
#include "platform/system_info.h"
#include "school/load_steps.h"
#include "school/offline_files.h"
#include "server/fields.h"
#include "server/readers.h"

namespace qv {

void App::StartServerSignIn(const std::string& login)
{
    if (dataFolderShared) {
        signInMessage = kSchoolInTheOtherWindow;
        return;
    }
    if (!reconnecting) {
        if (settings.last_licence < 0 || size_t(settings.last_licence) >= settings.licence.size()) {
            signInMessage = "Choose the school's licence code first.";
            return;
        }
        if (passwordInput[0] == '\0') {
            signInMessage = "Enter your password.";
            focusPassword = true;
            return;
        }
        credentials = {settings.licence[size_t(settings.last_licence)], login, passwordInput.data(), invisible};
        passwordInput.fill('\0');
    }
    signingIn = true;
    offerOffline = false;
    signInMessage.clear();
    signInProgress = "Signing in...";
    if (reconnecting) {
        // Offline work goes on with these should the server not answer.
        dataBeforeReconnect = schoolData;
        copyBeforeReconnect = offlineCopy;
    } else {
        schoolData = SchoolData();
    }
    // The copy's tables may serve again; without it nothing is reused. It is
    // read on a thread of its own beside the sign-in's first requests and
    // the section texts, so the window goes on drawing, and is in place
    // before the tables are looked at. Going back online, the copy in
    // memory is the one offline work uses.
    paragraphsAhead.reset();
    signInRead.reset();
    if (reconnecting) {
        ReadOfflineCopy();
    } else {
        offlineCopy = OfflineCopy();
        copyRead = CopyRead::Missing;
        signInRead = StartOfflineCopyRead();
    }
    legacy::SetFieldKey(credentials.licence);
    webSchool = IsWebSchool(credentials.licence);
    StartServer();
    if (webSchool)
        client->SetWebSignIn(credentials.licence, credentials.login, credentials.password);

    ComputerFacts computer{platform::SystemUserName(), platform::ComputerName(), platform::DisplayMode(),
                           platform::OsDescription()};
    std::string body = ValidateBody(credentials, settings.beta, computer);
    // Refused or unanswered, the teacher learns at once whether the copy can
    // serve: the worker waits for it, not the window.
    std::shared_ptr<OfflineCopyRead> copy = signInRead;
    client->Send("validate", body, 0,
        [this, copy](const legacy::Reply& reply) {
            if (copy && !reply.ok && copy == signInRead) {
                TakeOfflineCopy(*copy);
                signInRead.reset();
            }
            OnValidateReply(reply);
        },
        [copy](const legacy::Reply& reply, const legacy::CallCancel&) {
            if (copy && !reply.ok)
                copy->done.wait();
        });
    platform::WipeBytes(body);
}

void App::OnValidateReply(const legacy::Reply& reply)
{
    if (!reply.ok) {
        const bool copy = !offlineCopy.replies.empty();
        // No answer, and a copy that can't be used: the teacher learns why
        // working offline isn't offered.
        SignInFailed(reply.message + (reply.offline && !copy && !reconnecting ? UnusableCopyNote(copyRead) : ""),
                     reply.offline && copy);
        return;
    }
    if (ToLower(reply.json.GetString("status")) != "ok") {
        SignInFailed("The school server didn't confirm the sign-in.", false);
        return;
    }
    if (signInRead)
        signInRead->fresh["validate"] = reply.text;
    else
        offlineCopy.replies["validate"] = reply.text;
    schoolData.account = legacy::ReadAccount(reply.json);
    LoadStep(0);
}

void App::CancelSignIn()
{
    if (!signingIn || reconnecting)
        return;
    // The request under way ends now and no step of the chain follows it; a
    // teacher list being fetched goes too, and is asked for again.
    if (client)
        client->Stop();
    fetchingUsers = false;
    // Before the tables the copy isn't taken yet: working offline is
    // offered whenever there is one.
    if (signInRead) {
        TakeOfflineCopy(*signInRead);
        signInRead.reset();
    }
    if (offlineCopy.replies.empty())
        ReadOfflineCopy();
    SignInFailed("Signing in was cancelled.", !offlineCopy.replies.empty());
}

void App::SignInFailed(const std::string& message, bool offerOfflineWork)
{
    signingIn = false;
    signInRead.reset();
    paragraphsAhead.reset();
    signInProgress.clear();
    if (reconnecting) {
        // Offline work goes on with the tables it had, not half of the server's.
        reconnecting = false;
        schoolData = std::move(dataBeforeReconnect);
        offlineCopy = std::move(copyBeforeReconnect);
        dataBeforeReconnect = SchoolData();
        copyBeforeReconnect = OfflineCopy();
        SetStatus("Still offline: " + message);
        return;
    }
    if (offline) {
        // The copy couldn't open the school: nothing of it stays.
        offline = false;
        schoolData = SchoolData();
        offlineCopy = OfflineCopy();
        legacy::SetFieldKey("");
    }
    signInMessage = message;
    offerOffline = offerOfflineWork;
    if (!offerOfflineWork) {
        // Working offline can't start with it.
        platform::WipeBytes(credentials.password);
        credentials.password.clear();
    }
    focusPassword = true;
}

void App::LoadStep(int step)
{
    if (step < kLoadSteps) {
        const LoadStepRow& row = LoadSteps()[size_t(step)];
        signInProgress = row.progress;
        json::Value cached;
        if (CachedTableReply(step, freshDetails, cachedDetails, offlineCopy, cached)) {
            ApplyTableReply(step, cached);
            LoadStep(step + 1);
            return;
        }
        client->Send(row.request, LoginRequest().Body(), 0,
            [this, step](const legacy::Reply& reply) { OnLoadStepReply(step, reply); });
        return;
    }
    int32_t report = reconnecting && view.report != 0 ? view.report : schoolData.details.report;
    // The class opens at the next frame, so the window draws again between
    // the copy being written and the class being built.
    LoadReportSet(report, [this] { RunLater([this] { AfterLoad(); }); });
}

void App::OnLoadStepReply(int step, const legacy::Reply& reply)
{
    const LoadStepRow& row = LoadSteps()[size_t(step)];
    if (!reply.ok) {
        // The school opens without its pictures rather than not at all.
        if (step == kLoadSteps - 1)
            LoadStep(kLoadSteps);
        else
            SignInFailed(reply.message, false);
        return;
    }
    if (step == 0) {
        freshDetails = reply.json;
        if (signInRead && signInRead->there) {
            // The report set is known: its texts are asked for now, and read
            // beside the copy, which the tables wait for.
            signInRead->fresh[row.request] = reply.text;
            ApplyTableReply(step, reply.json);
            RequestParagraphsAhead(schoolData.details.report);
            return;
        }
        if (signInRead) {
            TakeOfflineCopy(*signInRead); // none to read: at once
            signInRead.reset();
        } else {
            TakeCachedDetails();
        }
    }
    if (paragraphsAhead) {
        // A table changed since the copy: copy.dat's text is made again.
        platform::WipeBytes(paragraphsAhead->copyText);
        paragraphsAhead->copyText.clear();
    }
    offlineCopy.replies[row.request] = reply.text;
    ApplyTableReply(step, reply.json);
    LoadStep(step + 1);
}

void App::TakeCachedDetails()
{
    auto cached = offlineCopy.replies.find("getdetails");
    cachedDetails = json::Value();
    if (cached != offlineCopy.replies.end() && !json::Parse(cached->second, cachedDetails))
        cachedDetails = json::Value();
}

// Beside the reading of the texts, once the copy is read: what the set
// needs of it when its tables and documents still hold, as they mostly do.
static void ReadAheadFromCopy(App::ParagraphsAhead& ahead, App::OfflineCopyRead& copy,
                              const std::function<bool()>& stop)
{
    copy.done.wait();
    auto set = copy.copy.sets.find(ahead.report);
    if (copy.found != CopyRead::Read || set == copy.copy.sets.end() || set->second.documents.empty())
        return;
    ahead.stamp = set->second.stamp;
    ahead.documents = set->second.documents;
    auto read = [&] { ahead.documentRows = legacy::ReadDocuments(ahead.documents, "documents", stop); };
    std::jthread documents;
    try {
        documents = std::jthread(read);
    } catch (const std::system_error&) {
        read(); // no thread to be had: here, first
    }
    // This sign-in's replies go in for the text as the window's thread will
    // put them, and come out again: that thread still reads the copy's own
    // details. Both threads only read the texts.
    for (auto& [name, text] : copy.fresh)
        std::swap(copy.copy.replies[name], text);
    ahead.copyText = FormatOfflineCopy(copy.copy, App::OfflineCopyTime(), ahead.report, ahead.text);
    for (auto& [name, text] : copy.fresh)
        std::swap(copy.copy.replies[name], text);
}

void App::RequestParagraphsAhead(int32_t report)
{
    auto ahead = std::make_shared<ParagraphsAhead>();
    ahead->report = report;
    std::shared_ptr<OfflineCopyRead> copy = signInRead;
    client->SendForText("getparagraphs", LoginRequest().AddNumber("report", report).Body(), 0,
        [this, ahead, copy](legacy::Reply& reply) {
            if (copy != signInRead)
                return;
            signInRead.reset();
            TakeOfflineCopy(*copy);
            if (!reply.ok) {
                ReportSetLoadFailed(reply.message);
                return;
            }
            paragraphsAhead = ahead;
            LoadStep(1);
        },
        [ahead, copy](legacy::Reply& reply, const legacy::CallCancel& cancel) {
            if (!reply.ok) {
                copy->done.wait();
                return;
            }
            ahead->text = std::move(reply.text);
            const std::function<bool()> stop = [&cancel] { return cancel.Cancelled(); };
            std::jthread side;
            try {
                side = std::jthread([&] { ReadAheadFromCopy(*ahead, *copy, stop); });
            } catch (const std::system_error&) {
                ReadAheadFromCopy(*ahead, *copy, stop); // no thread to be had: here, first
            }
            ahead->rows = legacy::ReadParagraphs(ahead->text, stop);
        });
}

void App::ApplyTableReply(int step, const json::Value& reply)
{
    ApplyTable(schoolData, step, reply);
}

} // namespace qv
