/*
 * Keeps the fixed tables of the speech program, its voice models and their speakers, and turns
 * them into paths, download records, voice lists and command lines. FindOfflineModel leads from a
 * voice id to a table row, and the row's folder name is joined to the offline folder both when
 * looking for the marker and when building arguments, so the two agree. OfflineVoices writes ids
 * through VoiceIdText, and those ids lead back to the same rows. Nothing here downloads or runs
 * anything: callers get records and argument lists to act on.
 */
#include "speech/offline_voices.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

#include "platform/folders.h"

namespace qv::tts {

namespace {

#ifdef _WIN32
// Also the folder name under which the marker, bin and lib are looked for, so it has to change
// together with the archive in SpeechProgramDownload.
constexpr const char* kRelease = "sherpa-onnx-v1.13.6-win-x64-shared-MT-Release";
constexpr const char* kProgram = "sherpa-onnx-offline-tts.exe";
#else
// The publisher's Linux x64 build of the same release; its libraries sit in
// lib/ beside bin/. Its size and checksum are not known here unless the build
// gives them: without them nothing is downloaded, as it couldn't be checked.
constexpr const char* kRelease = "sherpa-onnx-v1.13.6-linux-x64-shared";
constexpr const char* kProgram = "sherpa-onnx-offline-tts";
#endif
// Its presence is what counts; its contents aren't read here.
constexpr const char* kMarker = ".installed";

bool Exists(const std::filesystem::path& path)
{
    std::error_code ec;
    // symlink_status looks at a link itself, not its target, so a link whose target is gone still
    // counts as there. With the error code a missing path gives false instead of an exception.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

struct PiperName {
    const char* id;
    const char* name;
};
// The ids must equal those in OfflineModels letter for letter; a model without a row here is shown
// under its bare id.
constexpr PiperName kPiperNames[] = {
    {"en_GB-alba-medium", "Alba (Scottish English)"},
    {"en_GB-cori-high", "Cori (English)"},
    {"en_GB-northern_english_male-medium", "Northern English man"},
    {"en_GB-southern_english_female-low", "Southern English woman"},
};

struct KokoroSpeaker {
    // Becomes the voice part of the id and in the end the --sid argument, so 7 asks for Emma.
    int number;
    const char* name;
    const char* language;
};
// The order here is the order in which OfflineVoices lists the speakers.
constexpr KokoroSpeaker kKokoroSpeakers[] = {
    {7, "Emma", "en-GB"}, {8, "Isabella", "en-GB"}, {9, "George", "en-GB"}, {10, "Lewis", "en-GB"},
    {0, "Heart", "en-US"}, {1, "Bella", "en-US"}, {2, "Nicole", "en-US"}, {3, "Sarah", "en-US"},
    {4, "Sky", "en-US"}, {5, "Adam", "en-US"}, {6, "Michael", "en-US"},
};

// U+00C0..U+00FF and U+0100..U+017F as plain letters (Œ and œ are mapped
// before this table is looked at).
constexpr const char* kLatin1Letters[64] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", "x", "O", "U", "U", "U", "U", "Y", "Th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", "/", "o", "u", "u", "u", "u", "y", "th", "y",
};
// One character for each code point from U+0100: U+0142 is index 66, which gives 'l'. The two
// question marks hold the places of U+0152 and U+0153, so that the letters after them keep their
// index.
constexpr std::string_view kExtendedLetters =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlLlLlNnNnNnnNnOoOoOo??RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
// The index runs up to 127, so a shorter table would be read past its end.
static_assert(kExtendedLetters.size() == 128);

// Adds one code point as ASCII. The tests run in order, so U+0152 and U+0153 must come before the
// range that would look them up in the table. Words for signs carry their own spaces, so a pound
// sign before 5 gives " pounds 5". A code point that no test matches, such as an emoji, adds
// nothing.
void AppendSpeakable(uint32_t c, std::string& out)
{
    if (c == '\t' || c == '\n' || c == '\r') out += ' ';
    else if (c < 128) out += static_cast<char>(c);
    else if (c == 0xA0 || c == 0x2009 || c == 0x202F) out += ' ';
    else if (c == 0xA3) out += " pounds ";
    else if (c == 0x20AC) out += " euros ";
    else if (c == 0x2013 || c == 0x2014 || c == 0x2212) out += " - ";
    else if ((c >= 0x2018 && c <= 0x201A) || c == 0x2032) out += '\'';
    else if ((c >= 0x201C && c <= 0x201E) || c == 0x2033) out += '"';
    else if (c == 0x2026) out += "...";
    else if (c == 0x152) out += "OE";
    else if (c == 0x153) out += "oe";
    else if (c >= 0xC0 && c < 0x100) out += kLatin1Letters[c - 0xC0];
    else if (c >= 0x100 && c < 0x180) out += kExtendedLetters[c - 0x100];
}

} // namespace

std::filesystem::path OfflineFolder() { return platform::LocalFolder() / "voices" / "offline"; }

std::string SpeechReleaseFolder() { return kRelease; }

std::filesystem::path SpeechProgramPath(const std::filesystem::path& folder)
{
    return folder / kRelease / "bin" / kProgram;
}

std::vector<std::string> SpeechProgramEnvironment(const std::filesystem::path& folder)
{
#ifdef _WIN32
    (void)folder;
    return {};
#else
    std::string entry = "LD_LIBRARY_PATH=";
    // The release's own lib folder goes first, so its libraries are found ahead of others with the
    // same names.
    entry += (folder / kRelease / "lib").string();
    // An unset or empty value adds no colon, because the loader takes an empty entry to mean the
    // current folder.
    if (const char* before = std::getenv("LD_LIBRARY_PATH"); before && *before) {
        entry += ':';
        entry += before;
    }
    return {entry};
#endif
}

bool SpeechProgramInstalled(const std::filesystem::path& folder)
{
    return Exists(folder / kRelease / kMarker) && Exists(SpeechProgramPath(folder));
}

bool OfflineModelInstalled(const std::filesystem::path& folder, const OfflineModel& model)
{
    return Exists(folder / model.folder / kMarker);
}

const Download& SpeechProgramDownload()
{
#ifdef _WIN32
    static const Download release{"v1.13.6/sherpa-onnx-v1.13.6-win-x64-shared-MT-Release.tar.bz2", 24497928,
        "4a296ee44c0997ab9fd4d30d7196446ab77e0ef34f0ce66b5e01b3339fce4613"};
#else
#if defined(QV_VOICE_PROGRAM_SIZE) && defined(QV_VOICE_PROGRAM_SHA256) && defined(QV_VOICE_PROGRAM_URL)
    static const Download release{QV_VOICE_PROGRAM_URL, QV_VOICE_PROGRAM_SIZE, QV_VOICE_PROGRAM_SHA256};
#else
    // Size 0 and an empty checksum are what CanBeChecked turns down.
    static const Download release{"v1.13.6/sherpa-onnx-v1.13.6-linux-x64-shared.tar.bz2", 0, ""};
#endif
#endif
    return release;
}

// Looks at the form alone: a size above zero and 64 digits, with capital A to F refused. Comparing
// the digest with the archive is up to whoever downloads it.
bool CanBeChecked(const Download& download)
{
    if (download.size <= 0 || download.sha256.size() != 64) return false;
    for (char c : download.sha256)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool OfflineVoicesDownloadable(const std::filesystem::path& folder)
{
    return SpeechProgramInstalled(folder) || CanBeChecked(SpeechProgramDownload());
}

const std::vector<OfflineModel>& OfflineModels()
{
    // Built once, on first use, and unchanged afterwards, so references to its rows stay good for
    // the run.
    static const std::vector<OfflineModel> models = [] {
        // Folder and archive path both follow from the id: en_GB-alba-medium gives the folder
        // vits-piper-en_GB-alba-medium and the path
        // tts-models/vits-piper-en_GB-alba-medium.tar.bz2.
        auto piper = [](const char* id, int64_t size, const char* sha, const char* licence) {
            std::string folder = "vits-piper-";
            folder += id;
            std::string path = "tts-models/";
            path += folder;
            path += ".tar.bz2";
            return OfflineModel{Engine::Piper, id, folder, {path, size, sha}, licence};
        };
        return std::vector<OfflineModel>{
            piper("en_GB-alba-medium", 67212349, "fcd45962906933eec4431d3688f7d74aaac8713c87c6717f91fd3b23463aa1a1",
                "CC BY 4.0 (University of Edinburgh, CSTR)"),
            piper("en_GB-cori-high", 115574061, "42922f07738fcde2e49eed4e959635692f73b933de35a6b7c1010162ff566292",
                "Public domain (LibriVox)"),
            piper("en_GB-northern_english_male-medium", 67210490,
                "2bb2c1e709f58c11f17c693b3b38f500e110e7f54f2651774ec48b8d41f12c55", "CC BY-SA 4.0 (Google, OpenSLR 83)"),
            piper("en_GB-southern_english_female-low", 67073626,
                "448e7723c66531c62004864382044b29703a2616699833ec7fe1205de9f549ce", "CC BY-SA 4.0 (Google, OpenSLR 83)"),
            OfflineModel{Engine::Kokoro, "kokoro-en-v0_19", "kokoro-en-v0_19",
                {"tts-models/kokoro-en-v0_19.tar.bz2", 319625534,
                    "912804855a04745fa77a30be545b3f9a5d15c4d66db00b88cbcd4921df605ac7"},
                "Apache 2.0 (marrowby/Kokoro-82M)"},
        };
    }();
    return models;
}

std::optional<OfflineModel> FindOfflineModel(const VoiceId& id)
{
    for (const OfflineModel& m : OfflineModels()) {
        if (m.engine != id.engine) continue;
        // A Kokoro id's voice is a speaker number, not a model id, so the engine alone decides.
        // The first Kokoro row wins; a second one would not be reached.
        if (m.engine == Engine::Kokoro || m.id == id.voice) return m;
    }
    return std::nullopt;
}

std::string VoiceIdText(const VoiceId& id)
{
    // The computer's voices keep their bare id, with no engine prefix.
    if (id.engine == Engine::Computer) return id.voice;
    std::string text = EngineId(id.engine);
    text += ':';
    // Engines numbered above 2 read engine:account/voice, the rest engine:voice. ParseVoiceId has
    // to split the text in the same way.
    if (static_cast<int32_t>(id.engine) > 2) {
        text += id.account;
        text += '/';
    }
    text += id.voice;
    return text;
}

std::vector<Voice> OfflineVoices()
{
    std::vector<Voice> voices;
    for (const OfflineModel& m : OfflineModels()) {
        if (m.engine == Engine::Piper) {
            Voice v;
            v.id = VoiceIdText({Engine::Piper, "", m.id});
            v.name = m.id;
            for (const PiperName& p : kPiperNames)
                if (m.id == p.id) v.name = p.name;
            // The language is cut from fixed places: en_GB-alba-medium gives "en" and "GB", joined
            // as en-GB. A new id must therefore begin with two letters, a separator and two
            // letters.
            if (m.id.size() >= 5) {
                v.language = m.id.substr(0, 2);
                v.language += '-';
                v.language += m.id.substr(3, 2);
            }
            v.group = m.licence;
            voices.push_back(std::move(v));
        } else {
            for (const KokoroSpeaker& k : kKokoroSpeakers) {
                Voice v;
                v.id = VoiceIdText({Engine::Kokoro, "", std::to_string(k.number)});
                v.name = k.name;
                // Compared as a string_view, since == on two C strings would compare their
                // addresses.
                v.name += std::string_view(k.language) == "en-GB" ? " (British English)" : " (American English)";
                v.language = k.language;
                v.group = m.licence;
                voices.push_back(std::move(v));
            }
        }
    }
    return voices;
}

std::string SpeakableText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Unsigned, so that bytes from 0x80 up compare as large numbers and not as negative ones.
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        uint32_t c = b[i];
        size_t more = 0;
        // The lead byte tells how many bytes follow, and a length is taken only when that many are
        // left, which keeps the reads below inside the text. For é, the bytes C3 A9, c becomes 3,
        // then 3 * 64 + 0x29 = 0xE9, which is added as "e".
        if (c >= 0xF0 && i + 3 < n) {
            c &= 0x07;
            more = 3;
        } else if (c >= 0xE0 && i + 2 < n) {
            c &= 0x0F;
            more = 2;
        } else if (c >= 0xC0 && i + 1 < n) {
            c &= 0x1F;
            more = 1;
        }
        // The following bytes' low six bits, whatever they are.
        for (size_t k = 1; k <= more; k++) c = (c << 6) | (b[i + k] & 0x3F);
        i += more + 1;
        AppendSpeakable(c, out);
    }
    return out;
}

std::vector<std::string> OfflineArguments(const VoiceId& id, std::string_view folder, std::string_view text,
    double speed, std::string_view output)
{
    const std::optional<OfflineModel> model = FindOfflineModel(id);
    // An empty list is the caller's sign that no model speaks this voice.
    if (!model) return {};
    std::string dir(folder);
    dir += '/';
    dir += model->folder;
    // Speed is held to 0.5 to 2.0 and then inverted, because the program takes a length: speed 2
    // gives 0.500, speed 1.25 gives 0.800, and speed 0.5 or less gives 2.000.
    const double s = speed < 0.5 ? 0.5 : speed > 2.0 ? 2.0 : speed;
    char scale[32];
    // to_chars writes a point whatever the locale, where printf could write a comma. It adds no
    // terminator, so the string is cut at printed.ptr.
    const auto printed = std::to_chars(scale, scale + sizeof scale, 1.0 / s, std::chars_format::fixed, 3);
    const std::string lengthScale(scale, printed.ptr);

    std::vector<std::string> args;
    // Joins option and value into a single list element, so a folder name with spaces remains part
    // of one argument.
    auto add = [&args](std::string_view option, std::string_view value, std::string_view tail = {},
                   std::string_view end = {}) {
        std::string a(option);
        a += value;
        a += tail;
        a += end;
        args.push_back(std::move(a));
    };
    // Piper's model file is named after the id; Kokoro's has a fixed name.
    const std::string onnx = model->id + ".onnx";
    if (model->engine == Engine::Piper) {
        add("--vits-model=", dir, "/", onnx);
        add("--vits-tokens=", dir, "/tokens.txt");
        add("--vits-data-dir=", dir, "/espeak-ng-data");
        add("--vits-length-scale=", lengthScale);
    } else {
        add("--kokoro-model=", dir, "/model.onnx");
        add("--kokoro-voices=", dir, "/voices.bin");
        add("--kokoro-tokens=", dir, "/tokens.txt");
        add("--kokoro-data-dir=", dir, "/espeak-ng-data");
        add("--kokoro-length-scale=", lengthScale);
        // Going through a number means that just digits reach the command line; a voice that
        // doesn't start with a number becomes speaker 0.
        add("--sid=", std::to_string(std::atoi(id.voice.c_str())));
    }
    args.push_back("--num-threads=2");
    add("--output-filename=", output);
    std::string spoken = SpeakableText(text);
    // The text is an argument without an option name, so "-5 degrees" would look like an option.
    // The space in front prevents that.
    if (spoken.starts_with('-')) spoken.insert(spoken.begin(), ' ');
    args.push_back(std::move(spoken));
    return args;
}

} // namespace qv::tts
