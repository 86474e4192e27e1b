// The fetched voice lists of the teacher's accounts, kept in
// voices/cloud-voices.json so later runs have them without fetching again.
#include "app/app.h"

#include "platform/files.h"
#include "platform/folders.h"

namespace qv {

namespace {

std::filesystem::path CloudVoicesFile() { return platform::LocalFolder() / "voices" / "cloud-voices.json"; }

} // namespace

void App::LoadCloudVoices()
{
    // Once a run: a missing or broken file isn't read again.
    voices.cloudVoicesLoaded = true;
    std::string text;
    if (platform::ReadFile(CloudVoicesFile(), text)) tts::ReadCloudVoicesText(text, voices.cloudVoices);
}

void App::SaveCloudVoices()
{
    platform::WriteFileSafely(CloudVoicesFile(), tts::CloudVoicesText(voices.cloudVoices));
}

} // namespace qv
