// How the school server stores text fields, and the digests and checksums
// both sides compute from texts.
#pragma once
#include <string>
#include <string_view>

namespace qv::legacy {

// The server's form of a password: 40 lower-case hex digits of SHA-1.
std::string PasswordDigest(std::string_view password);
// The tag the server recomputes to accept a request; same shape.
std::string CheckDigest(std::string_view text);

// Sets the key for enciphered fields of replies from now on (the school code;
// case and surrounding blanks don't matter). A blank code leaves no key.
void SetFieldKey(std::string_view schoolCode);
// While it lives, fields read on this thread use this school code's key
// instead, and other threads keep theirs.
class ThreadFieldKey {
public:
    explicit ThreadFieldKey(std::string_view schoolCode);
    ~ThreadFieldKey();
    ThreadFieldKey(const ThreadFieldKey&) = delete;
    ThreadFieldKey& operator=(const ThreadFieldKey&) = delete;

private:
    std::string key_;
    const std::string* outer_;
};

// A stored field as text. "null" gives "". Otherwise base64 (either alphabet);
// "~" before it marks a field enciphered with the field key. A field that
// can't be decoded, or that decodes to invalid UTF-8 or to control characters
// other than tab, CR and LF, gives "" with *unreadable set.
std::string DecodeField(std::string_view stored, bool* unreadable = nullptr);
// How the server stores a field in the clear: unpadded base64url.
std::string EncodeField(std::string_view text);
// The enciphered form for a school code and a 12-byte nonce, as the server
// writes it; "" when the nonce isn't 12 bytes.
std::string EncipherField(std::string_view schoolCode, std::string_view text, std::string_view nonce);

// CRC-32 of the text taken as Latin-1 (characters above U+00FF and invalid
// bytes count as "?"), as unsigned decimal; "0" for an empty text.
std::string TextChecksum(std::string_view text);

// Removes the brackets of "[?...]" and "[!...]" marks whose "]" comes within
// 25 characters (no "[" or line break between), keeping the text inside.
std::string UnwrapMarks(std::string_view text);
std::string UnwrapMarks(std::string&& text); // kept as it is when it has no marks

} // namespace qv::legacy
