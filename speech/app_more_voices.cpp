// The More voices window: free offline voices to download, try and remove,
// and the teacher's own voice-service accounts with their voice lists. Its
// drawing also takes the speech workers' results, every frame.
#include "app/app.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "core/controls_map.h"
#include "core/dock.h"
#include "core/widgets.h"
#include "imgui.h"
#include "imgui_stdlib.h"
#include "platform/credentials.h"
#include "speech/offline_voices.h"

namespace qv {

namespace {

// The Service combo offers these engines in this order. An engine added here also needs its own
// cases in ResetServiceFields and ServiceNote, or it starts with an empty model and region and
// shows no note.
constexpr tts::Engine kServices[] = {tts::Engine::OpenAi, tts::Engine::ElevenLabs, tts::Engine::Azure,
    tts::Engine::Google, tts::Engine::Polly};

// True when the name holds any of the three characters: "School/2" is refused, "School 2" passes.
// An empty name gives false, so the caller tests for that itself.
bool HasSeparator(const std::string& name)
{
    return name.find_first_of("|/:") != std::string::npos;
}

// Puts the model and region back to the chosen service's defaults, so one service's value never
// carries over to the next: going from Azure to Polly turns "uksouth" into "eu-west-2". A service
// that uses neither field gets empty strings. The name and key ID are left as typed.
void ResetServiceFields(tts::Account& a)
{
    a.model = a.engine == tts::Engine::OpenAi ? "gpt-4o-mini-tts"
        : a.engine == tts::Engine::ElevenLabs ? "eleven_multilingual_v2"
                                              : "";
    a.region = a.engine == tts::Engine::Azure ? "uksouth" : a.engine == tts::Engine::Polly ? "eu-west-2" : "";
}

// The text points at string literals, so it can be kept without copying. Engines without an
// account form fall to the empty default.
const char* ServiceNote(tts::Engine e)
{
    switch (e) {
    case tts::Engine::OpenAi: return "OpenAI's terms ask that listeners are told the voice is AI-generated: tutorials show it.";
    case tts::Engine::ElevenLabs:
        return "Audio from ElevenLabs may be used commercially (videos for a website) only on a paid plan.";
    case tts::Engine::Azure: return "An Azure AI Speech (or Foundry) resource's key and region.";
    case tts::Engine::Google: return "A Google Cloud API key allowed the Cloud Text-to-Speech API.";
    case tts::Engine::Polly: return "Neural voices are used where the voice has one.";
    default: return "";
    }
}

} // namespace

// Hands the workers' finished results to the interface: previews, then a voice install, then a
// fetched voice list. Each result is taken once, because its flag is cleared as it's read.
// Whatever changes the set of usable voices also clears tutorialVoicesCached, which makes
// TutorialVoices build its list again.
void App::TakeSpeechResults()
{
    // The saved lists are read on the first frame that gets here. A voice list built before that
    // would lack the cloud voices, so it's dropped.
    if (!voices.cloudVoicesLoaded) {
        LoadCloudVoices();
        voices.tutorialVoicesCached = false;
    }
    TakeSayResult();
    VoiceInstaller& installer = voices.voiceInstaller;
    // Both flags are tested so that the result is taken only after the installer has stopped
    // running, and clearing finished keeps the message from being set again every frame.
    if (installer.finished && !installer.running) {
        installer.finished = false;
        bool ok = false;
        {
            // The message and the outcome are copied under the installer's lock, and the lock is
            // let go before the status is set.
            std::lock_guard<std::mutex> hold(installer.lock);
            voices.voiceInstallMessage = installer.message;
            ok = installer.ok;
        }
        voices.tutorialVoicesCached = false;
        if (ok) SetStatus("The voice is downloaded: choose it in Help > Tutorials > Voice.");
    }
    // The done flag is tested before the list or the error is touched: until it's set, the worker
    // may still be writing them, and no lock guards them.
    if (voices.fetchingVoices && voices.fetchVoicesDone && *voices.fetchVoicesDone) {
        voices.fetchingVoices = false;
        if (!voices.fetchVoicesError->empty()) {
            // A failed fetch leaves the account's earlier list in place, both in memory and in the
            // saved file.
            voices.voiceServiceMessage = *voices.fetchVoicesError;
        } else if (voices.fetchedVoices) {
            const size_t n = voices.fetchedVoices->size();
            // The new list replaces the old one whole, under the account's name, and is saved at
            // once. A list of 12 from "School voices" then reads "12 voices from School voices."
            voices.cloudVoices[voices.fetchVoicesAccount] = *voices.fetchedVoices;
            SaveCloudVoices();
            voices.tutorialVoicesCached = false;
            voices.voiceServiceMessage = std::to_string(n) + " voices from " + voices.fetchVoicesAccount + ".";
        }
    }
}

// Fetches one account's voice list on a detached thread. The worker shares just three records with
// the interface: the list, the error and the done flag. TakeSpeechResults picks them up on a later
// frame.
void App::StartVoiceFetch(const tts::Account& account)
{
    // Set before the thread starts, so that the fetch buttons are disabled from the next row on.
    // One fetch runs at a time, and fetchVoicesAccount says whose list it will be.
    voices.fetchingVoices = true;
    voices.fetchVoicesAccount = account.name;
    voices.voiceServiceMessage.clear();
    // Fresh records each time: an earlier worker can never write into this fetch.
    auto list = std::make_shared<std::vector<tts::Voice>>();
    auto error = std::make_shared<std::string>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    voices.fetchedVoices = list;
    voices.fetchVoicesError = error;
    voices.fetchVoicesDone = done;
    // MakeSpeaker runs here, on the calling thread, while the capture is made. The lambda holds
    // copies and shared records but not the App itself, since a detached thread may outlive it.
    std::thread([speaker = MakeSpeaker(), account, list, error, done, wake = wake] {
        std::string why;
        // The list and the error must both be complete before done is set below, because the
        // interface reads them without a lock as soon as it sees the flag.
        if (!speaker.FetchVoiceList(account, *list, why)) *error = why;
        *done = true;
        wake.Wake(); // nothing once the window has gone
    }).detach();
}

void App::DrawMoreVoicesWindow()
{
    // Comes before the test for an open window: previews started from the Voice menu, and
    // downloads or fetches still running when the window is closed, must have their results taken
    // too.
    TakeSpeechResults();
    if (!voices.moreVoicesOpen) return;
    const float dpi = host ? host->DpiScale() : 1.0f;
    ImGui::SetNextWindowSize(ImVec2(780 * dpi, 640 * dpi), ImGuiCond_FirstUseEver);
    // The part after ### is the window's identity for ImGui, so the title can be reworded without
    // losing its saved place and size. End is called whether or not Begin returned true.
    if (dock::Begin("More voices###voiceswindow", &voices.moreVoicesOpen, dock::kWindowNoDocking)) {
        DrawOfflineVoices();
        ImGui::Separator();
        DrawVoiceAccounts();
    }
    dock::End();
}

// Draws one table row for each downloadable model, with buttons that fit its state: Stop while
// it's being installed, Try and Remove once installed, otherwise Download or a note that it isn't
// available. The state is worked out from the disk and the installer on every frame, so nothing
// here has to be kept in step.
void App::DrawOfflineVoices()
{
    const float dpi = host ? host->DpiScale() : 1.0f;
    const float b = 110 * dpi;
    const std::filesystem::path folder = tts::OfflineFolder();
    VoiceInstaller& installer = voices.voiceInstaller;
    // Read once, so that the rows, the disabled buttons and the line under the table agree within
    // a frame even if the installer's thread finishes halfway through.
    const bool installing = installer.running;
    ImGui::PushFont(uiFonts.bold, 0.0f);
    ImGui::TextUnformatted("Free voices that work without the internet");
    ImGui::PopFont();
    // Nothing is offered that would be fetched whole only to be refused, and
    // the introduction promises only the downloads there will be.
    const bool downloadable = tts::OfflineVoicesDownloadable(folder);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    if (!downloadable)
        ImGui::TextWrapped("Natural-sounding voices made on this computer.");
    else if (tts::SpeechProgramInstalled(folder))
        ImGui::TextWrapped("Natural-sounding voices made on this computer. Each is checked before it's used.");
    else
        ImGui::TextWrapped("Natural-sounding voices made on this computer. The first one also downloads the program "
                           "that speaks them (sherpa-onnx, 23 MB). Each is checked before it's used.");
    ImGui::PopStyleColor();
    if (!downloadable)
        ImGui::TextWrapped("These voices can't be downloaded in this version of the program: the size and checksum of "
                           "the program that speaks them on this computer aren't known, so a download couldn't be "
                           "checked. Your own voice service below still works.");
    std::string installingId, status;
    {
        // The installer's thread may change these strings, so they're copied under its lock, which
        // isn't held while the table is drawn.
        std::lock_guard<std::mutex> hold(installer.lock);
        installingId = installer.modelId;
        status = installer.status;
    }
    if (ImGui::BeginTable("##offline", 4, ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH)) {
        ImGui::TableSetupColumn("Voice", ImGuiTableColumnFlags_WidthStretch, 1.4f);
        ImGui::TableSetupColumn("Licence", ImGuiTableColumnFlags_WidthStretch, 1.6f);
        ImGui::TableSetupColumn("Size", ImGuiTableColumnFlags_WidthFixed, 60 * dpi);
        ImGui::TableSetupColumn("##do", ImGuiTableColumnFlags_WidthFixed, 2 * b + 8 * dpi);
        ImGui::TableHeadersRow();
        const std::vector<tts::Voice> offline = tts::OfflineVoices();
        for (const tts::OfflineModel& model : tts::OfflineModels()) {
            // The buttons have the same labels in each row, so the model's id is what tells them
            // apart.
            ImGui::PushID(model.id.c_str());
            std::string tryVoice, text;
            for (const tts::Voice& v : offline) {
                // Matches voices to models by looking up each voice's own model, as one model may
                // hold several voices. The first match is the one that Try speaks.
                const std::optional<tts::OfflineModel> m = tts::FindOfflineModel(tts::ParseVoiceId(v.id));
                if (!m || m->id != model.id) continue;
                if (tryVoice.empty()) {
                    tryVoice = v.id;
                    if (model.engine != tts::Engine::Kokoro) text = v.name;
                }
                if (model.engine == tts::Engine::Kokoro) {
                    if (!text.empty()) text += ", ";
                    // Keeps the name up to its first space, so "Emma Smith" would be listed as
                    // "Emma". A name without a space is kept whole, because substr accepts npos as
                    // the length.
                    text += v.name.substr(0, v.name.find(' '));
                }
            }
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            if (model.engine == tts::Engine::Kokoro) {
                ImGui::TextWrapped("Kokoro: %s", text.c_str());
                ui::Tooltip("Eleven voices in one download: four British English (Emma, Isabella, George, Lewis), "
                            "seven American.");
            } else {
                ImGui::TextWrapped("%s", text.c_str());
            }
            ImGui::TableNextColumn();
            ImGui::TextWrapped("%s", model.licence.c_str());
            ImGui::TableNextColumn();
            // Whole units of 1048576 bytes, rounded down: a download of 66,000,000 bytes shows as
            // 62 MB.
            ImGui::Text("%lld MB", static_cast<long long>(model.download.size / 1048576));
            ImGui::TableNextColumn();
            // A model counts as installed only with the program that speaks it. If the program is
            // gone, the row offers the download again instead of a Try that couldn't work.
            const bool installed = tts::OfflineModelInstalled(folder, model) && tts::SpeechProgramInstalled(folder);
            const bool thisOne = installing && installingId == model.id;
            if (thisOne) {
                // Downloading fills nine tenths of the bar and unpacking the last tenth. With a
                // total of 100, all 100 downloaded and 50 unpacked, the bar stands at (90 + 5) /
                // 100 = 0.95. The total is raised to at least 1, so a total of 0 is never divided
                // by, and the result is capped at 1.
                const double got = 0.9 * static_cast<double>(installer.done.load())
                    + 0.1 * static_cast<double>(installer.unpacked.bytesRead.load());
                const double whole = static_cast<double>(std::max<int64_t>(installer.total.load(), 1));
                ImGui::ProgressBar(static_cast<float>(std::min(1.0, got / whole)), ImVec2(b, 0));
                if (!status.empty()) ui::Tooltip(status.c_str());
                ImGui::SameLine();
                if (ImGui::Button("Stop", ImVec2(b, 0))) installer.Stop();
                busyThisFrame = true;
            } else if (installed) {
                if (ImGui::Button("Try", ImVec2(b, 0)))
                    StartSay(tryVoice, "Hello! This is how tutorials will sound with this voice.");
                ImGui::SameLine();
                if (ImGui::Button("Remove", ImVec2(b, 0))) {
                    std::error_code ec;
                    // The error_code form reports a failure without throwing. The outcome needs no
                    // handling here, since the next frame looks at the disk again to choose the
                    // row's buttons.
                    std::filesystem::remove_all(folder / model.folder, ec);
                    voices.tutorialVoicesCached = false;
                }
            } else if (!downloadable) {
                ImGui::TextDisabled("Not available");
            } else {
                // The installer holds a single model id and status, so the other rows' downloads
                // wait until it's done.
                ImGui::BeginDisabled(installing);
                if (ImGui::Button("Download", ImVec2(b, 0))) {
                    voices.voiceInstallMessage.clear();
                    installer.Start(host, folder, MakeSpeaker().proxy, model);
                }
                ImGui::EndDisabled();
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (installing)
        ImGui::TextDisabled("%s", status.c_str());
    else if (!voices.voiceInstallMessage.empty())
        ImGui::TextWrapped("%s", voices.voiceInstallMessage.c_str());
}

// Lists the accounts and lets them be added or removed. The list is parsed from the settings on
// every frame. Changes are made to that local copy and flagged in changed, and the end of the
// method writes them back once.
void App::DrawVoiceAccounts()
{
    const float dpi = host ? host->DpiScale() : 1.0f;
    const float b = 110 * dpi;
    ImGui::PushFont(uiFonts.bold, 0.0f);
    ImGui::TextUnformatted("Your own voice service");
    ImGui::PopFont();
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    std::string about = "With an account of your own (paid by you): the captions are sent to the service to be spoken, "
                        "once each, and kept on this computer. Keys are kept in ";
    about += platform::CredentialStoreName(false);
    about += ". Tutorials say the voice is AI-generated, as the services ask.";
    ImGui::TextWrapped("%s", about.c_str());
    ImGui::PopStyleColor();

    std::vector<tts::Account> accounts = VoiceAccounts();
    bool changed = false;
    for (size_t i = 0; i < accounts.size(); i++) {
        const tts::Account& a = accounts[i];
        ImGui::PushID(static_cast<int>(i));
        const auto held = voices.cloudVoices.find(a.name);
        const std::string count =
            held == voices.cloudVoices.end() ? ", voices not fetched yet" : ", " + std::to_string(held->second.size()) + " voices";
        ImGui::Text("%s  (%s%s)", a.name.c_str(), tts::EngineName(a.engine).c_str(), count.c_str());
        // Right-aligned: the two buttons end at the window's edge.
        const float buttons = 2 * b + ImGui::GetStyle().ItemSpacing.x;
        ImGui::SameLine();
        // Moves right by the free width less the buttons: at 200 with 500 free and 228 of buttons,
        // the cursor goes to 472. With only 100 free it would go back to 72, over the text, so the
        // larger value, 200, is kept.
        ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - buttons));
        ImGui::BeginDisabled(voices.fetchingVoices);
        const char* fetchLabel =
            voices.fetchingVoices && voices.fetchVoicesAccount == a.name ? "Fetching...###fetch" : "Fetch voices###fetch";
        // The label changes during a fetch, but the shared ###fetch keeps it the same button to
        // ImGui.
        if (ImGui::Button(fetchLabel, ImVec2(b, 0)) && !voices.fetchingVoices) StartVoiceFetch(a);
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button("Remove", ImVec2(b, 0))) {
            // The reference a points into accounts, so everything that needs its name is done
            // before the erase below makes it invalid.
            platform::DeleteCredential(tts::CredentialName(a));
            voices.cloudVoices.erase(a.name);
            SaveCloudVoices();
            accounts.erase(accounts.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
            voices.tutorialVoicesCached = false;
            ImGui::PopID();
            // After the erase, a no longer refers to this account and i names the next one, so the
            // loop ends here. The remaining rows are drawn again on the next frame. PopID comes
            // first to keep the id stack balanced.
            break;
        }
        ImGui::PopID();
    }
    if (accounts.empty()) ImGui::TextDisabled("No accounts yet.");
    if (!voices.voiceServiceMessage.empty()) ImGui::TextWrapped("%s", voices.voiceServiceMessage.c_str());
    if (voices.addingVoiceAccount) {
        DrawAddVoiceAccount(accounts, changed);
    } else if (ImGui::Button("Add an account...", ImVec2(ui::ButtonWidth("Add an account...", b), 0))) {
        voices.addingVoiceAccount = true;
        // Each opening starts with an empty form, whatever an earlier cancelled one held. The
        // typed key is kept outside the account, so it's wiped separately.
        voices.newVoiceAccount = tts::Account{};
        voices.newVoiceAccount.engine = tts::Engine::OpenAi;
        voices.newVoiceAccount.model = "gpt-4o-mini-tts";
        tts::Wipe(voices.newVoiceKey);
    }
    if (changed) {
        // Splits the text into one setting per line, which VoiceAccounts joins again. "ab\ncd\n"
        // gives "ab" and "cd": after the last line feed start equals the size, so no empty line is
        // added. With no accounts left, the setting becomes empty.
        std::vector<std::string> lines;
        const std::string text = tts::FormatAccounts(accounts);
        size_t start = 0;
        while (start < text.size()) {
            const size_t lf = text.find('\n', start);
            const size_t end = lf == std::string::npos ? text.size() : lf;
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        settings.voice_account = std::move(lines);
        voices.tutorialVoicesCached = false;
        SaveSettings();
    }
}

// Draws the form for a new account, kept in voices.newVoiceAccount between frames. A successful
// Add appends to accounts and sets changed, and the caller does the saving. The secret key goes to
// the credential store and never into the account, which is written to the settings.
void App::DrawAddVoiceAccount(std::vector<tts::Account>& accounts, bool& changed)
{
    const float dpi = host ? host->DpiScale() : 1.0f;
    const float b = 110 * dpi;
    const float column = 130 * dpi;
    const float field = 320 * dpi;
    tts::Account& a = voices.newVoiceAccount;
    auto label = [&](const char* text) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(text);
        ImGui::SameLine(column);
        ImGui::SetNextItemWidth(field);
    };
    label("Service");
    tutorial::NameNextControl("svc"); // a combo's hidden label isn't noted by itself
    if (ui::BeginCombo("##svc", tts::EngineName(a.engine).c_str())) {
        for (tts::Engine e : kServices)
            if (ImGui::Selectable(tts::EngineName(e).c_str(), e == a.engine)) {
                a.engine = e;
                ResetServiceFields(a);
            }
        ImGui::EndCombo();
    }
    label("Name");
    ImGui::InputText("##vname", &a.name);
    ui::Tooltip("Your own name for it (\"School voices\").");
    const bool polly = a.engine == tts::Engine::Polly;
    if (polly) {
        label("Access key ID");
        ImGui::InputText("##keyid", &a.keyId);
        ui::Tooltip("An IAM user's access key ID, allowed only Polly's SynthesizeSpeech and DescribeVoices.");
    }
    label(polly ? "Secret access key" : "Key");
    ImGui::InputText("##vkey", &voices.newVoiceKey, ImGuiInputTextFlags_Password);
    if (a.engine == tts::Engine::Azure || polly) {
        label("Region");
        ImGui::InputText("##region", &a.region);
        ui::Tooltip(polly ? "For example eu-west-2 (London) or us-east-1."
                          : "The Speech resource's region, for example uksouth or westeurope.");
    }
    if (a.engine == tts::Engine::OpenAi || a.engine == tts::Engine::ElevenLabs) {
        label("Model");
        ImGui::InputText("##vmodel", &a.model);
        ui::Tooltip(a.engine == tts::Engine::OpenAi ? "gpt-4o-mini-tts (best), tts-1 or tts-1-hd."
                                                    : "eleven_multilingual_v2 (best), eleven_flash_v2_5 (faster, cheaper)...");
    }
    ImGui::SetCursorPosX(column);
    ImGui::PushTextWrapPos(column + field);
    ImGui::TextDisabled("%s", ServiceNote(a.engine));
    ImGui::PopTextWrapPos();

    // Names must be unique, because the fetched voice lists and the speaker's keys are both looked
    // up by account name. The comparison is exact: "School" and "school" are two names.
    const bool taken = std::any_of(accounts.begin(), accounts.end(), [&](const tts::Account& x) { return x.name == a.name; });
    const bool can = !a.name.empty() && !taken && !voices.newVoiceKey.empty() && (!polly || !a.keyId.empty())
        && !HasSeparator(a.name);
    ImGui::SetCursorPosX(column);
    ImGui::BeginDisabled(!can);
    // Pressed only when allowed, whatever reaches a disabled button.
    if (ImGui::Button("Add", ImVec2(b, 0)) && can) {
        // The key is stored first and the account added only if that worked, so a failed save adds
        // no account without its key. The form then stays open with the reason shown below the
        // list.
        if (platform::SaveCredential(tts::CredentialName(a), voices.newVoiceKey)) {
            accounts.push_back(a);
            changed = true;
            voices.addingVoiceAccount = false;
            voices.voiceServiceMessage = "Added: choose Fetch voices to see its voices.";
        } else {
            voices.voiceServiceMessage = "The key couldn't be kept in ";
            voices.voiceServiceMessage += platform::CredentialStoreName(false);
            voices.voiceServiceMessage += '.';
        }
        // The key lives in the store now, or not at all: never left in memory.
        if (!voices.addingVoiceAccount) tts::Wipe(voices.newVoiceKey);
    }
    ImGui::EndDisabled();
    if (!can) {
        if (taken)
            ui::Tooltip("There's already an account with that name.");
        else if (HasSeparator(a.name))
            ui::Tooltip("The name can't have | / or : in it.");
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(b, 0))) {
        voices.addingVoiceAccount = false;
        tts::Wipe(voices.newVoiceKey);
    }
}

} // namespace qv
