#include "server/fields.h"

#include <cstdint>
#include <cstring>
#include <mutex>

#include "core/base64.h"
#include "core/crc32.h"
#include "core/sha.h"
#include "core/text.h"
#include "server/protocol_values.h"

namespace qv::legacy {

// The code point at i, moving i past it; -1 for a byte that starts no valid
// sequence (overlong forms, surrogates and values above U+10FFFF included),
// moving i past that one byte only.
static int32_t NextCodePoint(std::string_view s, size_t& i)
{
    unsigned char c = (unsigned char)s[i];
    if (c < 0x80) {
        i++;
        return c;
    }
    int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (length == 0 || c > 0xF4 || i + (size_t)length > s.size()) {
        i++;
        return -1;
    }
    int32_t cp = c & (0x7F >> length);
    for (int k = 1; k < length; k++) {
        unsigned char d = (unsigned char)s[i + (size_t)k];
        if ((d & 0xC0) != 0x80) {
            i++;
            return -1;
        }
        cp = cp << 6 | (d & 0x3F);
    }
    static const int32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        i++;
        return -1;
    }
    i += (size_t)length;
    return cp;
}

// Whether eight bytes are all plain ASCII, 0x20 to 0x7E: no high bit, none
// below 0x20 (which borrows into a high bit), none 0x7F (which carries into one).
static bool PlainAscii8(const char* p)
{
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    uint64_t w;
    std::memcpy(&w, p, 8);
    return ((w | (w - ones * 0x20) | (w + ones)) & highs) == 0;
}

static bool IsReadableText(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        while (text.size() - i >= 8 && PlainAscii8(text.data() + i)) i += 8;
        if (i >= text.size()) break;
        unsigned char c = (unsigned char)text[i];
        if (c >= 0x20 && c < 0x7F) { // plain ASCII, the most of any text
            i++;
            continue;
        }
        int32_t cp = NextCodePoint(text, i);
        if (cp < 0) return false;
        bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
        if (control && cp != '\t' && cp != '\r' && cp != '\n') return false;
    }
    return true;
}

std::string PasswordDigest(std::string_view password)
{
    std::string text(kPasswordSalt);
    text += password;
    text += kDigestSuffix;
    return Sha1Hex(text);
}

std::string CheckDigest(std::string_view text)
{
    std::string all(kCheckPrefix);
    all += text;
    all += kDigestSuffix;
    return Sha1Hex(all);
}

static std::string FieldKey(std::string_view schoolCode)
{
    std::string code = ToLower(Trim(schoolCode));
    if (code.empty()) return std::string();
    return Sha256Digest(std::string(kFieldKeyPrefix) + code);
}

// Replies are read on the user-interface thread; the lock only keeps a
// stray reader on another thread from seeing half a key.
static std::mutex fieldKeyLock;
static std::string fieldKey;

void SetFieldKey(std::string_view schoolCode)
{
    std::string key = FieldKey(schoolCode);
    std::lock_guard<std::mutex> hold(fieldKeyLock);
    fieldKey.swap(key);
}

// A file read on a thread of its own decodes with its own school's key.
static thread_local const std::string* threadFieldKey = nullptr;

ThreadFieldKey::ThreadFieldKey(std::string_view schoolCode) : key_(FieldKey(schoolCode)), outer_(threadFieldKey)
{
    threadFieldKey = &key_;
}

ThreadFieldKey::~ThreadFieldKey() { threadFieldKey = outer_; }

static std::string BigEndian32(uint32_t n)
{
    std::string out(4, '\0');
    for (int k = 0; k < 4; k++) out[(size_t)k] = (char)(unsigned char)(n >> (24 - 8 * k));
    return out;
}

// XOR with the keystream HMAC-SHA256(key, nonce ‖ be32(block)); its own inverse.
static std::string ApplyKeystream(std::string_view key, std::string_view nonce, std::string_view data)
{
    std::string out(data);
    std::string block;
    for (size_t i = 0; i < out.size(); i++) {
        if (i % 32 == 0) block = HmacSha256(key, std::string(nonce) + BigEndian32((uint32_t)(i / 32)));
        out[i] = (char)(out[i] ^ block[i % 32]);
    }
    return out;
}

static std::string FieldTag(std::string_view key, std::string_view nonce, std::string_view cipher)
{
    std::string message(kFieldTagLabel);
    message += nonce;
    message += cipher;
    return HmacSha256(key, message).substr(0, kFieldTagSize);
}

static bool SameBytes(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); i++) diff = (unsigned char)(diff | (a[i] ^ b[i]));
    return diff == 0;
}

std::string EncipherField(std::string_view schoolCode, std::string_view text, std::string_view nonce)
{
    std::string key = FieldKey(schoolCode);
    if (key.empty() || nonce.size() != kFieldNonceSize) return std::string();
    std::string cipher = ApplyKeystream(key, nonce, text);
    std::string whole(nonce);
    whole += cipher;
    whole += FieldTag(key, nonce, cipher);
    return kEncipheredMark + Base64Url(whole);
}

static bool Decipher(std::string_view stored, std::string& plain)
{
    std::string key;
    if (threadFieldKey) {
        key = *threadFieldKey;
    } else {
        std::lock_guard<std::mutex> hold(fieldKeyLock);
        key = fieldKey;
    }
    std::string whole;
    if (key.empty() || !Base64Decode(stored, whole) || whole.size() < kFieldNonceSize + kFieldTagSize)
        return false;
    std::string_view all(whole);
    std::string_view nonce = all.substr(0, kFieldNonceSize);
    std::string_view cipher = all.substr(kFieldNonceSize, all.size() - kFieldNonceSize - kFieldTagSize);
    if (!SameBytes(FieldTag(key, nonce, cipher), all.substr(all.size() - kFieldTagSize))) return false;
    plain = ApplyKeystream(key, nonce, cipher);
    return true;
}

std::string DecodeField(std::string_view stored, bool* unreadable)
{
    if (unreadable) *unreadable = false;
    if (stored == "null") return std::string();
    std::string text;
    bool decoded = !stored.empty() && stored[0] == kEncipheredMark ? Decipher(stored.substr(1), text)
                                                                 : Base64Decode(stored, text);
    if (!decoded || !IsReadableText(text)) {
        if (unreadable) *unreadable = true;
        return std::string();
    }
    return text;
}

std::string EncodeField(std::string_view text) { return Base64Url(text); }

std::string TextChecksum(std::string_view text)
{
    if (text.empty()) return "0";
    std::string latin1;
    latin1.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        int32_t cp = NextCodePoint(text, i);
        latin1 += cp >= 0 && cp <= 0xFF ? (char)(unsigned char)cp : '?';
    }
    return std::to_string(Crc32(latin1));
}

// The text with its marks unwrapped into out; false, out untouched, when it
// has none.
static bool Unwrap(std::string_view text, std::string& out)
{
    const size_t kMostInside = 25; // characters, not bytes
    size_t copied = 0; // text before this is in out
    for (size_t i = text.find('['); i != std::string_view::npos; i = text.find('[', i + 1)) {
        if (i + 1 >= text.size() || (text[i + 1] != '?' && text[i + 1] != '!')) continue;
        size_t j = i + 2, inside = 0;
        while (j < text.size() && inside <= kMostInside) {
            char c = text[j];
            if (c == ']' || c == '[' || c == '\r' || c == '\n') break;
            if (((unsigned char)c & 0xC0) != 0x80) inside++;
            j++;
        }
        if (j < text.size() && text[j] == ']' && inside <= kMostInside) {
            if (out.empty()) out.reserve(text.size());
            out.append(text.substr(copied, i - copied));
            out.append(text.substr(i + 2, j - i - 2));
            copied = j + 1;
            i = j;
        }
    }
    if (copied == 0) return false; // most texts have no marks
    out.append(text.substr(copied));
    return true;
}

std::string UnwrapMarks(std::string_view text)
{
    std::string out;
    return Unwrap(text, out) ? out : std::string(text);
}

std::string UnwrapMarks(std::string&& text)
{
    std::string out;
    return Unwrap(text, out) ? out : std::move(text);
}

} // namespace qv::legacy
