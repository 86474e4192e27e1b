// The computer's voices on Windows: SAPI 5 over COM, spoken into memory,
// never through the sound card. Each call sets COM up for its own thread,
// so caption workers need nothing of their own.
#include <windows.h>
#include <sapi.h>

#include <cwchar>

#include "platform/text.h"
#include "speech/computer_voices.h"
#include "speech/windows/memory_wave_stream.h"
#include "speech/windows/token_language.h"

namespace qv::platform {

namespace {

// COM for the calling thread; a thread already in another apartment (the
// user-interface thread) goes on with what it has.
struct ComScope {
    // S_FALSE, for a thread already set up this way, counts as success too and needs its own
    // CoUninitialize. A thread in another apartment gets a failure code, so ok stays false and
    // nothing is undone.
    ComScope() : ok(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ~ComScope()
    {
        if (ok)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    bool ok;
};

// One reference to a COM object, released when it goes.
template <class T> struct Com {
    Com() = default;
    // A copy would hold the same pointer without an AddRef, and the object would be released
    // twice.
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() { Reset(); }
    void Reset()
    {
        if (p != nullptr)
            p->Release();
        p = nullptr;
    }
    T* operator->() const { return p; }
    // Lets go of the held object first, so the call that fills the pointer can overwrite it
    // without losing a reference.
    void** Out() { Reset(); return reinterpret_cast<void**>(&p); }
    T* p = nullptr;
};

// A text SAPI allocated, as UTF-8, freed.
std::string TakeText(WCHAR* text)
{
    if (text == nullptr)
        return {};
    std::string utf8 = ToUtf8(text);
    CoTaskMemFree(text);
    return utf8;
}

// The token categories, newest first: a voice in both is listed with its
// OneCore token.
const wchar_t* const kCategories[] = {
    L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech_OneCore\\Voices",
    L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech\\Voices",
};

} // namespace

// Opens the token's Attributes key, reads the first number of its Language text in base 16 and
// asks Windows for that locale's name: "809;409" gives 0x809, which is en-GB. A failure at any
// step gives "".
std::string TokenLanguage(ISpObjectToken* token)
{
    Com<ISpDataKey> attributes;
    if (token == nullptr || FAILED(token->OpenKey(L"Attributes", reinterpret_cast<ISpDataKey**>(attributes.Out()))))
        return {};
    WCHAR* language = nullptr;
    if (FAILED(attributes->GetStringValue(L"Language", &language)) || language == nullptr)
        return {};
    // "809;409" names several; the first counts.
    const auto lcid = static_cast<LCID>(std::wcstol(language, nullptr, 16));
    // The text is SAPI's allocation, so it is freed here, once wcstol has read it and before the
    // return below.
    CoTaskMemFree(language);
    WCHAR name[85] = {};
    if (LCIDToLocaleName(lcid, name, 85, 0) <= 0)
        return {};
    return ToUtf8(name);
}

std::string ComputerVoicesName() { return "Windows"; }

std::vector<SapiVoice> SapiVoices()
{
    // Declared ahead of every COM pointer in the function, so it is destroyed after them and COM
    // is still up when they are released. SapiSpeak keeps the same order.
    ComScope com;
    std::vector<SapiVoice> out;
    if (TestTonesWanted())
        out.push_back(TestTonesVoice());
    for (const wchar_t* category : kCategories) {
        Com<ISpObjectTokenCategory> tokens;
        Com<IEnumSpObjectTokens> list;
        ULONG count = 0;
        // Each step uses the pointer the step before it filled, so the chain stops at the first
        // failure. Only this category is skipped then, and the other one is still listed. FALSE
        // keeps SetId from creating a category that isn't there.
        if (FAILED(CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL, IID_ISpObjectTokenCategory, tokens.Out()))
            || FAILED(tokens->SetId(category, FALSE))
            || FAILED(tokens->EnumTokens(nullptr, nullptr, reinterpret_cast<IEnumSpObjectTokens**>(list.Out())))
            || FAILED(list->GetCount(&count)))
            continue;
        for (ULONG i = 0; i < count; i++) {
            Com<ISpObjectToken> token;
            if (FAILED(list->Item(i, reinterpret_cast<ISpObjectToken**>(token.Out()))) || token.p == nullptr)
                continue;
            SapiVoice voice;
            WCHAR* id = nullptr;
            WCHAR* name = nullptr;
            // The id and the name are read independently: if either can't be read, its field stays
            // empty and the voice still goes to AddVoice.
            if (SUCCEEDED(token->GetId(&id)))
                voice.id = TakeText(id);
            // A null value name asks for the token's default value, which holds the voice's
            // display name.
            if (SUCCEEDED(token->GetStringValue(nullptr, &name)))
                voice.name = TakeText(name);
            voice.language = TokenLanguage(token.p);
            AddVoice(out, std::move(voice), '\\');
        }
    }
    return out;
}

bool SapiSpeak(const std::string& text, const std::string& voice, double speed, tts::Clip& out, std::string& error)
{
    // The test tones are answered before COM is touched, so they need no SAPI.
    if (voice == TestTonesVoice().id)
        return SpeakTestTones(text, speed, out, error);
    out = tts::Clip{};
    ComScope com;
    Com<ISpVoice> speaker;
    if (FAILED(CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, speaker.Out()))) {
        error = "Windows' speech isn't available on this computer";
        return false;
    }
    // A token no voice has leaves the default voice speaking.
    Com<ISpObjectToken> token;
    if (!voice.empty() && SUCCEEDED(CoCreateInstance(CLSID_SpObjectToken, nullptr, CLSCTX_ALL, IID_ISpObjectToken, token.Out()))
        && SUCCEEDED(token->SetId(nullptr, ToWide(voice).c_str(), FALSE)))
        speaker->SetVoice(token.p);
    speaker->SetRate(SapiRate(speed));

    WAVEFORMATEX format = SpeechWaveFormat();
    Com<IStream> memory;
    Com<ISpStream> stream;
    MemoryWaveStream* own = nullptr;
    // The usual way out: a growing memory stream, wrapped in an SpStream that tells SAPI the
    // sample format. The base stream has to be set before the voice gets the wrapper. TRUE frees
    // the memory with the stream's last reference.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, reinterpret_cast<IStream**>(memory.Out())))
        || FAILED(CoCreateInstance(CLSID_SpStream, nullptr, CLSCTX_ALL, IID_ISpStream, stream.Out()))
        || FAILED(stream->SetBaseStream(memory.p, kWaveFormatExId, &format))
        || FAILED(speaker->SetOutput(stream.p, TRUE))) {
        // Drops the wrapper that couldn't be used and falls back to the program's own stream. From
        // here on a non-null own marks which of the two holds the sound. It isn't in a Com, so
        // each path below releases it by hand.
        stream.Reset();
        own = new MemoryWaveStream();
        if (FAILED(speaker->SetOutput(own->Interface(), TRUE))) {
            own->Release();
            error = "the voice couldn't be set up";
            return false;
        }
    }
    const HRESULT said = speaker->Speak(ToWide(text).c_str(), SPF_IS_NOT_XML, nullptr); // never read as markup
    if (SUCCEEDED(said)) {
        // Without SPF_ASYNC, Speak returns only after the text is spoken. Either way the bytes may
        // be read only when no voice is still writing.
        speaker->WaitUntilDone(INFINITE);
    }
    // Takes the stream away from the voice, after success and failure alike, before its bytes are
    // read or it is released.
    speaker->SetOutput(nullptr, TRUE);
    if (FAILED(said)) {
        if (own != nullptr)
            own->Release();
        error = "the voice couldn't say it (is a voice installed? Settings > Time & language > Speech)";
        return false;
    }
    out.rate = kComputerVoiceRate;
    if (own != nullptr) {
        // A reference into the stream, not a copy, so the Release has to wait until the samples
        // are out.
        const std::vector<unsigned char>& bytes = own->Bytes();
        out.samples.resize(bytes.size() / 2);
        // Low byte first: 0x34, 0x12 gives 0x1234. An odd last byte is left out by the halved size
        // above.
        for (size_t i = 0; i < out.samples.size(); i++)
            out.samples[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        own->Release();
    } else {
        STATSTG stat{};
        LARGE_INTEGER start{};
        ULONG read = 0;
        // Speaking left the position at the end, so it goes back to the start before reading.
        if (SUCCEEDED(memory->Stat(&stat, STATFLAG_NONAME)) && SUCCEEDED(memory->Seek(start, STREAM_SEEK_SET, nullptr))) {
            out.samples.resize(static_cast<size_t>(stat.cbSize.QuadPart / 2));
            memory->Read(out.samples.data(), static_cast<ULONG>(out.samples.size() * 2), &read);
            // Keeps only what was really read. A Read that delivers nothing leaves no samples and
            // ends in the error below.
            out.samples.resize(read / 2);
        }
    }
    // Also reached when Stat or Seek failed. The clip is reset because its rate was already set.
    if (out.samples.empty()) {
        out = tts::Clip{};
        error = "the voice said nothing";
        return false;
    }
    return true;
}

} // namespace qv::platform
