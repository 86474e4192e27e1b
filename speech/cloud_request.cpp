/*
 * BuildSpeechRequest turns an account, a voice and a text into one service's HTTP request: the
 * account's model and region or their defaults, the host from ServiceAddress, then headers and a
 * body in that service's own form. Polly's request goes on through SignAws to AwsAuthorization,
 * which signs the finished body. RegionUsable has to be asked beforehand, because the builder puts
 * the region into the host name as it stands. The time is handed in, so the same arguments give
 * the same signature.
 */
#include "speech/cloud_request.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/json.h"
#include "core/sha.h"
#include "core/text.h"
#include "platform/process.h"

namespace qv::tts {

namespace {

constexpr const char* kInstructions =
    "Speak clearly and warmly, at an even pace, like a friendly teacher showing someone a computer program.";

double Limit(double v, double low, double high) { return v < low ? low : v > high ? high : v; }

bool Unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

// The language of an Azure or Google voice name: up to its second '-'.
std::string VoiceLanguage(const std::string& voice)
{
    // "en-GB-SoniaNeural" gives "en-GB"; a name with fewer than two hyphens falls back to British
    // English.
    const size_t first = voice.find('-');
    const size_t second = first == std::string::npos ? std::string::npos : voice.find('-', first + 1);
    return second == std::string::npos ? "en-GB" : voice.substr(0, second);
}

// A negative number brings its own sign from to_string, so only the plus has to be added: 25 gives
// "+25%", 0 gives "+0%" and -50 gives "-50%".
std::string Percent(long n)
{
    std::string text = n >= 0 ? "+" : "";
    text += std::to_string(n);
    text += '%';
    return text;
}

std::string Url(Engine engine, const std::string& region, std::string_view path)
{
    std::string url = ServiceAddress(engine, region);
    url += path;
    return url;
}

} // namespace

// The other engines get an empty model, which their requests never use.
std::string AccountModel(const Account& account)
{
    if (!account.model.empty()) return account.model;
    if (account.engine == Engine::OpenAi) return "gpt-4o-mini-tts";
    if (account.engine == Engine::ElevenLabs) return "eleven_multilingual_v2";
    return {};
}

std::string AccountRegion(const Account& account)
{
    if (!account.region.empty()) return account.region;
    if (account.engine == Engine::Azure) return "uksouth";
    if (account.engine == Engine::Polly) return "eu-west-2";
    return {};
}

// The length is checked in bytes and the ranges are plain ASCII, so accented letters, dots and
// slashes are all refused. An empty name is refused too; RegionUsable lets an empty region through
// before asking, because AccountRegion then supplies the default.
bool IsRegionName(std::string_view region)
{
    if (region.empty() || region.size() > 40) return false;
    return std::all_of(region.begin(), region.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

bool NamesThisComputer(std::string_view address)
{
    const std::string lower = ToLower(std::string(address));
    const bool secure = lower.starts_with("https://");
    if (!secure && !lower.starts_with("http://")) return false;
    std::string_view rest = std::string_view(lower).substr(secure ? 8 : 7);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // The host as the HTTP client reads it: user-info would move it elsewhere.
    if (authority.find('@') != std::string_view::npos) return false;
    // An IPv6 host has colons of its own, so in brackets it ends at the closing bracket, which the
    // increment below keeps as part of the host. Without a closing bracket the whole authority
    // becomes the host and matches nothing.
    size_t hostEnd = authority.starts_with('[') ? authority.find(']') : authority.find(':');
    if (hostEnd != std::string_view::npos && authority.starts_with('[')) hostEnd++;
    const std::string_view host = authority.substr(0, hostEnd);
    const std::string_view port = hostEnd == std::string_view::npos ? std::string_view() : authority.substr(hostEnd);
    // A port is optional, but if anything follows the host it must be a colon and at least one
    // digit; a lone colon is refused.
    const bool portOk = port.empty()
        || (port.size() > 1 && port[0] == ':' && port.find_first_not_of("0123456789", 1) == std::string_view::npos);
    return portOk && (host == "localhost" || host == "127.0.0.1" || host == "[::1]");
}

bool RegionUsable(const Account& account, std::string& error)
{
    // The region becomes part of a host name: only a region's name may.
    if ((account.engine == Engine::Azure || account.engine == Engine::Polly) && !account.region.empty()
        && !IsRegionName(account.region)) {
        error = "The account's region (";
        error += account.region;
        error += ") isn't a region name";
        return false;
    }
    return true;
}

std::string ServiceAddress(Engine engine, const std::string& region)
{
    std::string test = platform::EnvironmentVariable("QV_VOICE_SERVICES_URL");
    while (test.ends_with('/')) test.pop_back();
    if (!test.empty() && NamesThisComputer(test)) return test;
    std::string address = "https://";
    switch (engine) {
    case Engine::OpenAi: address += "api.openai.com"; break;
    case Engine::ElevenLabs: address += "api.elevenlabs.io"; break;
    case Engine::Azure:
        address += region;
        address += ".tts.speech.microsoft.com";
        break;
    case Engine::Google: address += "texttospeech.googleapis.com"; break;
    case Engine::Polly:
        address += "polly.";
        address += region;
        address += ".amazonaws.com";
        break;
    default: return {};
    }
    return address;
}

// The timestamp matters to Polly alone and must have the form AwsTimestamp gives. An engine
// without a case here comes back with an empty url and body.
CloudRequest BuildSpeechRequest(const Account& account, const std::string& key, const std::string& voice,
    const std::string& text, double speed, const std::string& timestamp)
{
    CloudRequest r;
    r.method = "POST";
    // Every engine starts from this range, so a speed of 3 is sent as 2; ElevenLabs narrows it
    // again below.
    const double s = Limit(speed, 0.5, 2.0);
    const std::string model = AccountModel(account);
    const std::string region = AccountRegion(account);
    switch (account.engine) {
    case Engine::OpenAi: {
        r.url = Url(account.engine, region, "/v1/audio/speech");
        std::string bearer = "Bearer ";
        bearer += key;
        r.headers = {{"Authorization", std::move(bearer)}, {"Content-Type", "application/json"}};
        json::Value body = json::MakeObject();
        body.Set("model", json::MakeString(model));
        body.Set("voice", json::MakeString(voice));
        body.Set("input", json::MakeString(text));
        body.Set("response_format", json::MakeString("pcm"));
        body.Set("speed", json::MakeNumber(s));
        // Models whose names begin with "tts-1" are sent no speaking instructions; any other
        // model, the default included, gets them.
        if (!model.starts_with("tts-1")) body.Set("instructions", json::MakeString(kInstructions));
        r.body = json::ToText(body);
        break;
    }
    case Engine::ElevenLabs: {
        std::string path = "/v1/text-to-speech/";
        // The voice id is one segment of the path, so a slash inside it is encoded too and can't
        // start another segment.
        path += PercentEncode(voice, false);
        path += "?output_format=pcm_22050";
        r.url = Url(account.engine, region, path);
        r.headers = {{"xi-api-key", key}, {"Content-Type", "application/json"}};
        json::Value settings = json::MakeObject();
        // A speed of 0.5 becomes 0.7 here and 2.0 becomes 1.2.
        settings.Set("speed", json::MakeNumber(Limit(s, 0.7, 1.2)));
        json::Value body = json::MakeObject();
        body.Set("text", json::MakeString(text));
        body.Set("model_id", json::MakeString(model));
        body.Set("voice_settings", std::move(settings));
        r.body = json::ToText(body);
        break;
    }
    case Engine::Azure: {
        r.url = Url(account.engine, region, "/cognitiveservices/v1");
        // The raw 24 kHz format has no header, so ReadSpeechReply relies on its own table for the
        // rate; change the two together.
        r.headers = {{"Ocp-Apim-Subscription-Key", key}, {"Content-Type", "application/ssml+xml"},
            {"X-Microsoft-OutputFormat", "raw-24khz-16bit-mono-pcm"}, {"User-Agent", "Quorvale"}};
        r.body = "<speak version='1.0' xmlns='http://www.w3.org/2001/10/synthesis' xml:lang='";
        r.body += XmlEscape(VoiceLanguage(voice));
        r.body += "'><voice name='";
        r.body += XmlEscape(voice);
        r.body += "'><prosody rate='";
        // Azure's rate is a change from normal speed: 1.25 gives "+25%" and 0.5 gives "-50%".
        r.body += Percent(std::lround((s - 1) * 100));
        r.body += "'>";
        r.body += XmlEscape(text);
        r.body += "</prosody></voice></speak>";
        break;
    }
    case Engine::Google: {
        r.url = Url(account.engine, region, "/v1/text:synthesize");
        r.headers = {{"X-Goog-Api-Key", key}, {"Content-Type", "application/json"}};
        json::Value input = json::MakeObject();
        input.Set("text", json::MakeString(text));
        json::Value v = json::MakeObject();
        v.Set("languageCode", json::MakeString(VoiceLanguage(voice)));
        v.Set("name", json::MakeString(voice));
        json::Value audio = json::MakeObject();
        audio.Set("audioEncoding", json::MakeString("LINEAR16"));
        // ReadSpeechReply assumes this same rate when Google's sound comes without a RIFF header.
        audio.Set("sampleRateHertz", json::MakeInt(24000));
        if (s != 1.0) audio.Set("speakingRate", json::MakeNumber(s));
        json::Value body = json::MakeObject();
        body.Set("input", std::move(input));
        body.Set("voice", std::move(v));
        body.Set("audioConfig", std::move(audio));
        r.body = json::ToText(body);
        break;
    }
    case Engine::Polly: {
        r.url = Url(account.engine, region, "/v1/speech");
        // A voice may carry its Polly engine after an '@': "Amy@standard" sends VoiceId "Amy" and
        // Engine "standard". Without the '@', at is npos, so the substr for VoiceId keeps the
        // whole name and the engine is "neural".
        const size_t at = voice.find('@');
        json::Value body = json::MakeObject();
        body.Set("Engine", json::MakeString(at == std::string::npos ? "neural" : voice.substr(at + 1)));
        body.Set("OutputFormat", json::MakeString("pcm"));
        body.Set("SampleRate", json::MakeString("16000"));
        // At normal speed the text goes as it is, with no escaping, because it isn't read as
        // markup. At any other speed it is wrapped in SSML and must be escaped. The rate here is a
        // share of normal speed, so 1.25 gives "125%" where Azure has "+25%".
        if (s == 1.0) {
            body.Set("Text", json::MakeString(text));
            body.Set("TextType", json::MakeString("text"));
        } else {
            std::string ssml = "<speak><prosody rate='";
            ssml += std::to_string(std::lround(s * 100));
            ssml += "%'>";
            ssml += XmlEscape(text);
            ssml += "</prosody></speak>";
            body.Set("Text", json::MakeString(std::move(ssml)));
            body.Set("TextType", json::MakeString("ssml"));
        }
        body.Set("VoiceId", json::MakeString(voice.substr(0, at)));
        r.body = json::ToText(body);
        // Signing comes last because the signature covers a hash of the body and the host in the
        // url; a change to either afterwards would make the service reject the request.
        r.SignAws(account, key, "/v1/speech", "", timestamp);
        break;
    }
    default: break;
    }
    return r;
}

// The host is cut from the url so that the signed name is the one the request goes to, port
// included. path and query must be those of the url as well, since the service works out the
// signature again from what it receives. The signed headers repeat the values added to the
// request; host is signed but not added here.
void CloudRequest::SignAws(const Account& account, const std::string& secretKey, const std::string& path,
    const std::string& query, const std::string& timestamp)
{
    const size_t scheme = url.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t end = url.find('/', start);
    const std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const bool post = method == "POST";
    std::vector<std::pair<std::string, std::string>> signing = {{"host", host}, {"x-amz-date", timestamp}};
    if (post) signing.emplace_back("content-type", "application/json");
    // The copy is marked as Polly so that an empty region gets Polly's default whatever engine the
    // account names.
    Account polly = account;
    polly.engine = Engine::Polly;
    const std::string region = AccountRegion(polly);
    headers.emplace_back("X-Amz-Date", timestamp);
    if (post) headers.emplace_back("Content-Type", "application/json");
    headers.emplace_back("Authorization",
        AwsAuthorization(method, path, query, signing, body, account.keyId, secretKey, region, "polly", timestamp));
}

// The fields are padded with zeros to a fixed width, because AwsAuthorization takes the first
// eight characters as the day.
std::string AwsTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    // Six ints of up to 11 characters each, the two letters and the final zero need 69 bytes at
    // most.
    char text[80];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
        utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

// The request is first written in one fixed form and hashed, that hash is put with the time and
// scope into the text to sign, and a key derived from the secret signs it. The service repeats
// these steps byte for byte, so order, case and line feeds all count.
std::string AwsAuthorization(const std::string& method, const std::string& path, const std::string& query,
    const std::vector<std::pair<std::string, std::string>>& headers, const std::string& body,
    const std::string& accessKeyId, const std::string& secretKey, const std::string& region,
    const std::string& service, const std::string& timestamp)
{
    auto trimmed = [](const std::string& v) {
        const size_t first = v.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) return std::string();
        return v.substr(first, v.find_last_not_of(" \t\r\n") - first + 1);
    };
    std::vector<std::pair<std::string, std::string>> sorted;
    for (const auto& [name, value] : headers) sorted.emplace_back(ToLower(name), trimmed(value));
    // Sorting has to follow the lower-casing, as capitals would sort ahead of small letters. For a
    // Polly POST the order becomes content-type, host, x-amz-date, and signedHeaders lists the
    // names in that same order.
    std::sort(sorted.begin(), sorted.end());
    std::string canonicalHeaders, signedHeaders;
    for (const auto& [name, value] : sorted) {
        canonicalHeaders += name;
        canonicalHeaders += ':';
        canonicalHeaders += value;
        canonicalHeaders += '\n';
        if (!signedHeaders.empty()) signedHeaders += ';';
        signedHeaders += name;
    }

    std::vector<std::string> pieces;
    // The last piece sets amp to the query's length, so at ends one past it and the loop stops; an
    // empty query makes one pass and adds nothing. "b=2&a" gives the pieces "b=2" and "a=", which
    // sort and join to "a=&b=2".
    for (size_t at = 0; at <= query.size();) {
        size_t amp = query.find('&', at);
        if (amp == std::string::npos) amp = query.size();
        const std::string_view piece = std::string_view(query).substr(at, amp - at);
        at = amp + 1;
        if (piece.empty()) continue;
        const size_t eq = piece.find('=');
        std::string key = PercentEncode(piece.substr(0, eq), false);
        key += '=';
        if (eq != std::string_view::npos) key += PercentEncode(piece.substr(eq + 1), false);
        pieces.push_back(std::move(key));
    }
    std::sort(pieces.begin(), pieces.end());
    std::string canonicalQuery;
    for (const std::string& p : pieces) {
        if (!canonicalQuery.empty()) canonicalQuery += '&';
        canonicalQuery += p;
    }

    std::string request = method;
    request += '\n';
    // The path is encoded here, so a "%20" already in it becomes "%2520". An empty path is signed
    // as "/".
    request += PercentEncode(path.empty() ? "/" : path, true);
    request += '\n';
    request += canonicalQuery;
    request += '\n';
    request += canonicalHeaders;
    // Each header line has already ended with its own line feed, so this one makes the blank line
    // the format needs before the list of names.
    request += '\n';
    request += signedHeaders;
    request += '\n';
    request += Sha256Hex(body);

    // The scope ties the signature to a day, a region and a service. It appears in both the signed
    // text and the header, and must use the same three values as the key chain below.
    std::string scope = timestamp.substr(0, 8);
    scope += '/';
    scope += region;
    scope += '/';
    scope += service;
    scope += "/aws4_request";

    std::string toSign = "AWS4-HMAC-SHA256\n";
    toSign += timestamp;
    toSign += '\n';
    toSign += scope;
    toSign += '\n';
    toSign += Sha256Hex(request);

    // Each HMAC is the key of the next, so the signing key holds for this day, region and service
    // only. The steps pass on raw bytes; just the final signature is written as hexadecimal.
    std::string secret = "AWS4";
    secret += secretKey;
    const std::string kDate = HmacSha256(secret, timestamp.substr(0, 8));
    // The prefixed copy of the secret is needed for the first step alone and is overwritten once
    // kDate exists.
    std::fill(secret.begin(), secret.end(), '\0');
    const std::string kRegion = HmacSha256(kDate, region);
    const std::string kService = HmacSha256(kRegion, service);
    const std::string kSigning = HmacSha256(kService, "aws4_request");

    std::string result = "AWS4-HMAC-SHA256 Credential=";
    result += accessKeyId;
    result += '/';
    result += scope;
    result += ", SignedHeaders=";
    result += signedHeaders;
    result += ", Signature=";
    result += HexLower(HmacSha256(kSigning, toSign));
    return result;
}

// The bytes are read as unsigned so that those above 127 index the digits correctly: the two bytes
// of an e with an acute accent give "%C3%A9". The digits are capitals because the signature hashes
// this text and the service expects that form.
std::string PercentEncode(std::string_view text, bool keepSlash)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (Unreserved(c) || (keepSlash && c == '/')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    return out;
}

// One pass over the input means the ampersands it adds are never escaped again. Both kinds of
// quote are covered because the result also goes inside single-quoted attributes.
std::string XmlEscape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace qv::tts
